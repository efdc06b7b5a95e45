// Message boxes through the runtime: recorded and answered by the scripted
// one; real QMessageBox windows from the desktop one.
#include <QAbstractButton>
#include <QApplication>
#include <QDialogButtonBox>
#include <QInputDialog>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <algorithm>
#include <memory>
#include <string_view>
#include <vector>

#include "nvcommon/resource_strings.h"

#include "support/scripted_runtime.h"
#include "ui/qt_runtime.h"
#include "ui/runtime.h"
#include "ui/standard_buttons.h"
#include "ui/ui_fixture.h"

namespace ui_test {
namespace {

using MessageBoxTest = UiTest;

// Exercises message boxes against two runtimes. The first test uses the scripted one, which
// records requests and hands out queued answers. The desktop tests install a ui::QtRuntime and
// drive real QMessageBox windows: a timer set before the blocking ShowMessage call inspects the
// active box and clicks a button, which lets the call return. The language tests set LC_ALL first
// and call SelectLanguage after it.
TEST_F(MessageBoxTest, ScriptedRuntimeRecordsEveryRequestAndAnswersFromItsQueue) {
  runtime().AnswerMessage(ui::kResultCancel);
  runtime().AnswerMessage(ui::kResultNo);
  EXPECT_EQ(ui::MessageBox(7, L"first", L"Caption", ui::kIconError | ui::kButtonsOkCancel),
            ui::kResultCancel);
  EXPECT_EQ(ui::MessageBox(0, L"second", L"", ui::kIconQuestion | ui::kButtonsYesNo),
            ui::kResultNo);
  // Both queued answers are used up, so from here the style decides: OK for kButtonsOk, Yes for
  // kButtonsYesNo.
  EXPECT_EQ(ui::MessageBox(0, L"third", L"", ui::kButtonsOk), ui::kResultOk) << "queue empty";
  EXPECT_EQ(ui::MessageBox(0, L"fourth", L"", ui::kButtonsYesNo), ui::kResultYes);

  // Requests are recorded whether their answer came from the queue or was a default.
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
  // The UiTest constructor has already run, so this runtime is installed on top of whatever it set
  // up. InstallRuntime takes over ownership.
  DesktopMessageBoxTest() { ui::InstallRuntime(std::make_unique<ui::QtRuntime>()); }

  // Copies of what the box showed, so that the checks made after ShowMessage has returned do not
  // touch the box.
  struct Seen {
    QString title;
    QString text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QMessageBox::StandardButtons buttons;
    bool topmost = false;
    std::vector<QString> buttonTexts;
  };

  // Shows the box, notes what it shows and presses `press`.
  int Show(const ui::MessageRequest& request, QMessageBox::StandardButton press, Seen& seen) {
    // Has to be set before ShowMessage, which returns only once the box is answered; the callback
    // then runs from the box's own event loop. seen is captured by reference and belongs to the
    // caller, who is still waiting in Show.
    QTimer::singleShot(0, [&seen, press] {
      auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
      // With no message box active, seen keeps its defaults and nothing is pressed.
      if (box == nullptr) return;
      // Assigns a whole new Seen, so buttonTexts starts empty before the loop fills it.
      seen = {box->windowTitle(),
              box->text(),
              box->icon(),
              box->standardButtons(),
              box->windowFlags().testFlag(Qt::WindowStaysOnTopHint),
              {}};
      for (QAbstractButton* button : box->buttons()) seen.buttonTexts.push_back(button->text());
      // Comes last because the click ends the box. press must be one of the box's standard
      // buttons, as button() returns null for others.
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
  // The style joins independent parts. In "error, topmost" the icon flag gives Critical, the
  // button flag gives a single Ok and kTopmost gives the stay-on-top window hint. Without an icon
  // flag the box has NoIcon, and without a caption its title is "Norvo".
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
    // Fresh for each case, so a callback that found no box cannot pass on the values of the box
    // before.
    Seen seen;
    EXPECT_EQ(Show(c.request, c.press, seen), c.result);
    EXPECT_EQ(seen.title, c.title);
    EXPECT_EQ(seen.text.toStdWString(), c.request.text);
    EXPECT_EQ(seen.icon, c.icon);
    EXPECT_EQ(seen.buttons, c.buttons);
    EXPECT_EQ(seen.topmost, c.topmost);
  }
}

TEST_F(DesktopMessageBoxTest, ButtonsSpeakTheStringTablesLanguage) {
  struct Case {
    const char* locale;
    unsigned style;
    QMessageBox::StandardButton press;
    // String table keys of the expected button texts, in no particular order.
    std::vector<std::string> keys;
  };
  const Case cases[] = {
      {"zh_CN.UTF-8", ui::kButtonsOkCancel, QMessageBox::Cancel, {"Btn_OK", "Btn_Cancel"}},
      {"zh_CN.UTF-8", ui::kButtonsYesNo, QMessageBox::No, {"Btn_Yes", "Btn_No"}},
      {"en_US.UTF-8", ui::kButtonsOk, QMessageBox::Ok, {"Btn_OK"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.locale << " " << c.style);
    env_.SetVariable("LC_ALL", c.locale);
    // A null argument makes the choice follow the environment, so LC_ALL must be set by now.
    nvcommon::SelectLanguage(nullptr);
    Seen seen;
    Show({0, L"Sure?", L"Notify", c.style}, c.press, seen);
    // Looked up after the language switch, so the expectation follows the string table and not
    // wording fixed in the test.
    std::vector<QString> expected;
    for (const std::string& key : c.keys)
      expected.push_back(QString::fromStdWString(QLMFunction::GetDefineString(key)));
    // QMessageBox arranges its buttons by the platform's layout, not by the order of the keys, so
    // both lists are sorted before they are compared.
    std::sort(expected.begin(), expected.end());
    std::sort(seen.buttonTexts.begin(), seen.buttonTexts.end());
    EXPECT_EQ(seen.buttonTexts, expected);
    // The comparison above would also pass if table and box both fell back to English; this rules
    // that out for Chinese.
    if (std::string_view(c.locale).starts_with("zh")) {
      EXPECT_FALSE(seen.buttonTexts.empty());
      for (const QString& text : seen.buttonTexts) EXPECT_FALSE(text.contains("OK")) << "Chinese";
    }
  }
  // Back to the fixture's language for the tests after this one.
  env_.SetVariable("LC_ALL", "en_US.UTF-8");
  nvcommon::SelectLanguage(nullptr);
}

TEST_F(DesktopMessageBoxTest, InputDialogsAndButtonBoxesTakeTheTablesTexts) {
  env_.SetVariable("LC_ALL", "zh_CN.UTF-8");
  nvcommon::SelectLanguage(nullptr);
  const QString ok = QString::fromStdWString(QLMFunction::GetDefineString("Btn_OK"));
  const QString cancel = QString::fromStdWString(QLMFunction::GetDefineString("Btn_Cancel"));
  // If the lookup merely handed back the key, the comparisons below would prove nothing.
  ASSERT_NE(ok, "Btn_OK");

  QInputDialog input;
  ui::UseStringTableTexts(input);
  EXPECT_EQ(input.okButtonText(), ok);
  EXPECT_EQ(input.cancelButtonText(), cancel);

  QDialogButtonBox buttons(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
  // The flags given to the constructor have already made the buttons; this call replaces their
  // texts.
  ui::UseStringTableTexts(buttons);
  EXPECT_EQ(buttons.button(QDialogButtonBox::Ok)->text(), ok);
  EXPECT_EQ(buttons.button(QDialogButtonBox::Cancel)->text(), cancel);
  // Back to the fixture's language for the tests after this one.
  env_.SetVariable("LC_ALL", "en_US.UTF-8");
  nvcommon::SelectLanguage(nullptr);
}

}  // namespace
}  // namespace ui_test
