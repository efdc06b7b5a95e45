// The unlock dialog's template as the unlock dialogs rely on it.
#include <QCoreApplication>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <algorithm>

#include "nvcommon/resource_strings.h"
#include "support/scripted_runtime.h"
#include "ui/dialog.h"
#include "ui/edit.h"
#include "ui/ui_fixture.h"

namespace ui_test {
namespace {

using Template129Test = UiTest;

TEST_F(Template129Test, HoldsTheControlsTheUnlockDialogsUse) {
  ui::Dialog dialog(kUnlockTemplate);
  // ASSERT, not EXPECT, because everything below reads widgets that exist only once Create has
  // succeeded.
  ASSERT_TRUE(dialog.Create(false).ok());
  EXPECT_NE(dialog.modalWindow(), nullptr);
  EXPECT_EQ(dialog.GetWindowText(), L"Unlock_Caption");

  // The cast gives null both for a missing control and for one of another class, so each ASSERT_NE
  // covers the two cases before the pointer is used.
  auto* label = qobject_cast<QLabel*>(dialog.FindWidget(1109));
  ASSERT_NE(label, nullptr);
  std::wstring text = label->text().toStdWString();
  EXPECT_TRUE(QLMFunction::GetXDlgRes(text)) << "a resource key: " << label->text().toStdString();

  auto* password = qobject_cast<QLineEdit*>(dialog.FindWidget(30002));
  ASSERT_NE(password, nullptr);
  EXPECT_EQ(password->echoMode(), QLineEdit::Password);
  // The same field is read once through Qt and once through the ui::Edit wrapper, so the two views
  // must agree that input is masked.
  EXPECT_NE(dialog.GetItem<ui::Edit>(30002).GetPasswordChar(), 0);

  auto* ok = qobject_cast<QPushButton*>(dialog.FindWidget(ui::kIdOk));
  auto* cancel = qobject_cast<QPushButton*>(dialog.FindWidget(ui::kIdCancel));
  ASSERT_NE(ok, nullptr);
  ASSERT_NE(cancel, nullptr);
  EXPECT_EQ(ok->text(), "Btn_OK");
  EXPECT_EQ(cancel->text(), "Btn_Cancel");
  EXPECT_TRUE(ok->isDefault());
  EXPECT_FALSE(cancel->isDefault());

  // nextInFocusChain gives the immediate neighbour, even one that takes no focus, so a widget
  // inserted between these three fails the test.
  EXPECT_EQ(password->nextInFocusChain(), ok) << "tab order: password, OK, Cancel";
  EXPECT_EQ(ok->nextInFocusChain(), cancel);
  EXPECT_TRUE(dialog.GetItem(30002).HasFocus()) << "the password field comes first";
}

TEST_F(Template129Test, PasswordFieldIsLabelledAndTheWindowKeepsTheSizeItsTextsNeed) {
  ui::Dialog dialog(kUnlockTemplate);
  ASSERT_TRUE(dialog.Create(true).ok());
  QWidget* password = dialog.FindWidget(30002);
  ASSERT_NE(password, nullptr);
  const auto labels = dialog.widget()->findChildren<QLabel*>();
  // Both iterators must come from one stored list; two findChildren calls would return separate
  // lists whose iterators cannot be compared.
  const auto label = std::find_if(labels.begin(), labels.end(),
                                  [&](QLabel* each) { return each->buddy() == password; });
  ASSERT_NE(label, labels.end()) << "a label names the password field";
  EXPECT_EQ((*label)->text(), "Unlock_Password_Label");

  QWidget* window = dialog.widget();
  // Pending layout and resize events have to run before the size is taken as the baseline.
  QCoreApplication::processEvents();
  const QSize natural = window->size();
  EXPECT_GE(natural.width(), window->minimumSizeHint().width());
  // 60x20 tries to shrink the window and 2000x900 to enlarge it; returning to the same size both
  // times shows it is fixed in both directions.
  window->resize(60, 20);
  QCoreApplication::processEvents();
  EXPECT_EQ(window->size(), natural) << "not to be squeezed until texts are cut off";
  window->resize(2000, 900);
  QCoreApplication::processEvents();
  EXPECT_EQ(window->size(), natural) << "nor stretched into an empty box";
}

TEST_F(Template129Test, ReturnInThePasswordFieldIsOk) {
  ui::Dialog dialog(kUnlockTemplate);
  // The script is registered before DoModal, which returns only after the dialog has ended.
  runtime().ExpectDialog([](ui::Dialog& shown) {
    EXPECT_TRUE(qlm_test::Type(shown, 30002, L"secret"));
    qlm_test::PressKey(shown, Qt::Key_Return);
  });
  EXPECT_EQ(dialog.DoModal(), ui::kResultOk);
}

}  // namespace
}  // namespace ui_test
