// Message boxes through the runtime: recorded and answered by the scripted
// one; real QMessageBox windows from the desktop one.
#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QTimer>
#include <memory>

#include "support/scripted_runtime.h"
#include "ui/qt_runtime.h"
#include "ui/runtime.h"
#include "ui/ui_fixture.h"

namespace ui_test {
namespace {

using MessageBoxTest = UiTest;

TEST_F(MessageBoxTest, ScriptedRuntimeRecordsEveryRequestAndAnswersFromItsQueue) {
  runtime().AnswerMessage(ui::kResultCancel);
  runtime().AnswerMessage(ui::kResultNo);
  EXPECT_EQ(ui::MessageBox(7, L"first", L"Caption", ui::kIconError | ui::kButtonsOkCancel),
            ui::kResultCancel);
  EXPECT_EQ(ui::MessageBox(0, L"second", L"", ui::kIconQuestion | ui::kButtonsYesNo),
            ui::kResultNo);
  EXPECT_EQ(ui::MessageBox(0, L"third", L"", ui::kButtonsOk), ui::kResultOk) << "queue empty";
  EXPECT_EQ(ui::MessageBox(0, L"fourth", L"", ui::kButtonsYesNo), ui::kResultYes);

  ASSERT_EQ(runtime().messages().size(), 4u);
  const ui::MessageRequest& first = runtime().messages()[0];
  EXPECT_EQ(first.owner, 7u);
  EXPECT_EQ(first.text, L"first");
  EXPECT_EQ(first.caption, L"Caption");
  EXPECT_EQ(first.style, ui::kIconError | ui::kButtonsOkCancel);
  EXPECT_EQ(runtime().messageTexts(),
            (std::vector<std::wstring>{L"first", L"second", L"third", L"fourth"}));
}

class DesktopMessageBoxTest : public UiTest {
 protected:
  DesktopMessageBoxTest() { ui::InstallRuntime(std::make_unique<ui::QtRuntime>()); }

  struct Seen {
    QString title;
    QString text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QMessageBox::StandardButtons buttons;
    bool topmost = false;
  };

  // Shows the box, notes what it shows and presses `press`.
  int Show(const ui::MessageRequest& request, QMessageBox::StandardButton press, Seen& seen) {
    QTimer::singleShot(0, [&seen, press] {
      auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
      if (box == nullptr) return;
      seen = {box->windowTitle(), box->text(), box->icon(), box->standardButtons(),
              box->windowFlags().testFlag(Qt::WindowStaysOnTopHint)};
      box->button(press)->click();
    });
    return ui::CurrentRuntime().ShowMessage(request);
  }
};

TEST_F(DesktopMessageBoxTest, ShowsCaptionIconButtonsAndTopmostAsAsked) {
  struct Case {
    const char* name;
    ui::MessageRequest request;
    QMessageBox::StandardButton press;
    int result;
    QString title;
    QMessageBox::Icon icon;
    QMessageBox::StandardButtons buttons;
    bool topmost;
  };
  const Case cases[] = {
      {"no caption: the application's",
       {0, L"Saved", L"", ui::kButtonsOk},
       QMessageBox::Ok,
       ui::kResultOk,
       "Norvo",
       QMessageBox::NoIcon,
       QMessageBox::Ok,
       false},
      {"error, topmost",
       {0, L"Failed", L"Notify", ui::kIconError | ui::kButtonsOk | ui::kTopmost},
       QMessageBox::Ok,
       ui::kResultOk,
       "Notify",
       QMessageBox::Critical,
       QMessageBox::Ok,
       true},
      {"ok or cancel",
       {0, L"Go on?", L"Notify", ui::kIconWarning | ui::kButtonsOkCancel},
       QMessageBox::Cancel,
       ui::kResultCancel,
       "Notify",
       QMessageBox::Warning,
       QMessageBox::Ok | QMessageBox::Cancel,
       false},
      {"yes or no",
       {0, L"Sure?", L"Notify", ui::kIconQuestion | ui::kButtonsYesNo},
       QMessageBox::No,
       ui::kResultNo,
       "Notify",
       QMessageBox::Question,
       QMessageBox::Yes | QMessageBox::No,
       false},
      {"information, yes",
       {0, L"Info", L"Notify", ui::kIconInformation | ui::kButtonsYesNo},
       QMessageBox::Yes,
       ui::kResultYes,
       "Notify",
       QMessageBox::Information,
       QMessageBox::Yes | QMessageBox::No,
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Seen seen;
    EXPECT_EQ(Show(c.request, c.press, seen), c.result);
    EXPECT_EQ(seen.title, c.title);
    EXPECT_EQ(seen.text.toStdWString(), c.request.text);
    EXPECT_EQ(seen.icon, c.icon);
    EXPECT_EQ(seen.buttons, c.buttons);
    EXPECT_EQ(seen.topmost, c.topmost);
  }
}

}  // namespace
}  // namespace ui_test
