// Window operations by native id on real top-level widgets.
#include "ui/native_window.h"

#include <QCloseEvent>
#include <QWidget>
#include <memory>

#include "support/scripted_runtime.h"
#include "ui/ui_fixture.h"

namespace ui_test {
namespace {

// Checks the functions that act on a window through its NativeWindow id, using real top-level
// widgets. The fixture owns one CountingWindow, which counts its close events, and asks for its id
// before the widget is shown. The tests act through the id and watch the widget for the effect. An
// id goes stale when its window is closed, deleted or marked destroyed, so a test that shows the
// window again must ask WindowOf for the new one.
class CountingWindow : public QWidget {
 public:
  int closes = 0;

 protected:
  void closeEvent(QCloseEvent* event) override {
    ++closes;
    // The base handler accepts the event, so the window really closes after being counted.
    QWidget::closeEvent(event);
  }
};

class NativeWindowTest : public UiTest {
 protected:
  NativeWindowTest() : window_(std::make_unique<CountingWindow>()) {
    window_->setGeometry(40, 50, 300, 200);
    id_ = ui::WindowOf(window_.get());
  }

  std::unique_ptr<CountingWindow> window_;
  NativeWindow id_ = 0;
};

TEST_F(NativeWindowTest, IdsThatNameNoWindowAreRefused) {
  QWidget doomed;
  const NativeWindow gone = ui::WindowOf(&doomed);
  // The widget object is still alive here; marking it is enough for its id to be refused.
  ui::MarkDestroyed(&doomed);
  for (NativeWindow id : {NativeWindow{0}, NativeWindow{0x7fffffff}, gone}) {
    SCOPED_TRACE(id);
    EXPECT_FALSE(ui::IsWindow(id));
    EXPECT_FALSE(ui::ShowWindow(id));
    EXPECT_FALSE(ui::HideWindow(id));
    EXPECT_FALSE(ui::IsWindowVisible(id));
    EXPECT_FALSE(ui::PostClose(id));
    EXPECT_FALSE(ui::SendClose(id));
    EXPECT_FALSE(ui::BringToFront(id));
    EXPECT_FALSE(ui::SetTopmost(id, true));
    EXPECT_FALSE(ui::CenterOnScreen(id));
  }
}

TEST_F(NativeWindowTest, ShowHideAndVisibility) {
  EXPECT_TRUE(ui::IsWindow(id_));
  EXPECT_FALSE(ui::IsWindowVisible(id_));
  EXPECT_TRUE(ui::ShowWindow(id_));
  EXPECT_TRUE(ui::IsWindowVisible(id_));
  EXPECT_TRUE(ui::HideWindow(id_));
  EXPECT_FALSE(ui::IsWindowVisible(id_));
  EXPECT_TRUE(ui::IsWindow(id_)) << "hidden is not gone";
  window_.reset();
  EXPECT_FALSE(ui::IsWindow(id_));
}

TEST_F(NativeWindowTest, SendClosesAtOncePostClosesFromTheEventLoop) {
  window_->show();
  EXPECT_TRUE(ui::PostClose(id_));
  // PostClose has only queued the request: no close event has run, and the window stays visible
  // until the posted events are processed.
  EXPECT_EQ(window_->closes, 0);
  EXPECT_TRUE(ui::IsWindowVisible(id_));
  qlm_test::ProcessPostedEvents();
  EXPECT_EQ(window_->closes, 1);

  // Closing destroyed the native window, as closing a window does on the
  // desktop this client comes from; showing it again makes a new one.
  EXPECT_FALSE(ui::IsWindow(id_));
  EXPECT_FALSE(window_->isVisible());
  window_->show();
  id_ = ui::WindowOf(window_.get());
  EXPECT_TRUE(ui::SendClose(id_));
  // Reaches 2 without events being processed in between, as SendClose runs the close event before
  // it returns.
  EXPECT_EQ(window_->closes, 2);
  EXPECT_FALSE(window_->isVisible());
}

TEST_F(NativeWindowTest, PostedCloseOfAWindowDeletedMeanwhileIsDropped) {
  window_->show();
  EXPECT_TRUE(ui::PostClose(id_));
  // The request is already queued, and handling it later must not touch the deleted widget.
  window_.reset();
  qlm_test::ProcessPostedEvents();
  EXPECT_FALSE(ui::IsWindow(id_));
}

TEST_F(NativeWindowTest, TopmostOnAndOffKeepsTheWindowWhereAndWhatItIs) {
  window_->show();
  const QRect before = window_->geometry();
  // Covers switching on, off and on again. Changing window flags through QWidget hides a visible
  // window, hence the checks that it is still shown, in place and under the same id.
  for (bool topmost : {true, false, true}) {
    SCOPED_TRACE(topmost);
    EXPECT_TRUE(ui::SetTopmost(id_, topmost));
    EXPECT_EQ(ui::IsTopmost(id_), topmost);
    EXPECT_EQ(window_->geometry(), before);
    EXPECT_TRUE(ui::IsWindowVisible(id_));
    EXPECT_EQ(ui::WindowOf(window_.get()), id_) << "the same native window";
  }
}

TEST_F(NativeWindowTest, BringToFrontRestoresAMinimisedWindow) {
  window_->showMinimized();
  EXPECT_TRUE(ui::BringToFront(id_));
  EXPECT_FALSE(window_->isMinimized());
  EXPECT_TRUE(ui::IsWindowVisible(id_));

  // A hidden window is shown as well, not just a minimised one.
  window_->hide();
  EXPECT_TRUE(ui::BringToFront(id_));
  EXPECT_TRUE(ui::IsWindowVisible(id_));
}

TEST_F(NativeWindowTest, CenterOnScreen) {
  window_->show();
  EXPECT_TRUE(ui::CenterOnScreen(id_));
  const QPoint offset =
      window_->frameGeometry().center() - window_->screen()->availableGeometry().center();
  // The sum of both distances: one pixel off in x and y gives 2 and passes, which leaves room for
  // rounding in the centres.
  EXPECT_LE(offset.manhattanLength(), 2);
}

TEST_F(NativeWindowTest, WindowOfAChildIsItsTopLevelWindow) {
  auto* child = new QWidget(window_.get());
  EXPECT_EQ(ui::WindowOf(child), id_);
  EXPECT_EQ(ui::WindowOf(nullptr), 0u);
}

}  // namespace
}  // namespace ui_test
