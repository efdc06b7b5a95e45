// Every dialog template of the tree, in both languages, as a keyboard user
// meets it: a label's mnemonic moves to its field, buttons carry their own,
// no letter serves two controls, and Tab never stops where nothing shows.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QWidget>
#include <filesystem>
#include <map>
#include <optional>
#include <set>
#include <string>

#include "nvcommon/nv_dialog.h"
#include "nvcommon/resource_strings.h"
#include "support/scripted_runtime.h"
#include "support/test_environment.h"
#include "ui/dialog.h"
#include "ui/template_loader.h"

namespace ui_test {
namespace {

namespace fs = std::filesystem;

// The templates whose texts carry mnemonics; a template joins when its keys
// have been given theirs.
const std::set<int> kWithMnemonics = {110, 112, 114, 129, 144, 154, 157};

std::vector<int> TreeTemplates() {
  std::vector<int> ids;
  for (const auto& entry :
       fs::directory_iterator(fs::path(QLM_TEST_SOURCE_DIR) / "resources" / "templates")) {
    if (entry.path().extension() == ".ui") ids.push_back(std::stoi(entry.path().stem().string()));
  }
  return ids;
}

// The letter after a single '&', upper case; none for "&&" or no '&'.
std::optional<QChar> Mnemonic(const QString& text) {
  for (qsizetype i = 0; i + 1 < text.size(); ++i) {
    if (text[i] != '&') continue;
    if (text[i + 1] == '&') {
      ++i;
      continue;
    }
    return text[i + 1].toUpper();
  }
  return std::nullopt;
}

std::string Name(const QWidget* widget) { return widget->objectName().toStdString(); }

class TemplateKeyboardTest : public ::testing::TestWithParam<const char*> {
 protected:
  TemplateKeyboardTest() {
    env_.SetVariable("LC_ALL", GetParam());
    nvcommon::SelectLanguage(nullptr);
  }
  ~TemplateKeyboardTest() override {
    // English again for the tests after this one in the same process.
    env_.SetVariable("LC_ALL", "en_US.UTF-8");
    nvcommon::SelectLanguage(nullptr);
  }

  qlm_test::TestEnvironment env_;
  qlm_test::ScriptedRuntimeScope runtime_;
};

TEST_P(TemplateKeyboardTest, MnemonicsBuddiesAndTabStops) {
  for (int id : TreeTemplates()) {
    SCOPED_TRACE(testing::Message() << "template " << id);
    CNVDialog dialog(id);
    ASSERT_TRUE(dialog.Create(true).ok());
    QWidget* root = dialog.widget();
    QCoreApplication::processEvents();

    std::map<QChar, std::string> letters;
    const auto claim = [&](const QString& text, const std::string& owner) {
      const std::optional<QChar> letter = Mnemonic(text);
      if (!letter) return false;
      const auto [at, fresh] = letters.emplace(*letter, owner);
      EXPECT_TRUE(fresh) << owner << " and " << at->second << " share Alt+"
                         << QString(*letter).toStdString();
      return true;
    };
    // A page shares its letters with the sheet's Apply.
    if (ui::ReadTemplateTitle(id).value_or(L"").starts_with(L"Tab_")) {
      claim(QString::fromStdWString(QLMFunction::GetDefineString("Btn_Apply")),
            "the sheet's Apply");
    }
    for (QLabel* label : root->findChildren<QLabel*>()) {
      if (!label->isVisibleTo(root) || label->text().startsWith('<')) continue;
      const bool marked = claim(label->text(), Name(label));
      if (marked) {
        EXPECT_NE(label->buddy(), nullptr) << Name(label) << ": the '&' would show";
      }
      if (label->buddy() != nullptr && kWithMnemonics.count(id)) {
        EXPECT_TRUE(marked) << Name(label) << " names a field but has no mnemonic";
      }
    }
    for (QAbstractButton* button : root->findChildren<QAbstractButton*>()) {
      if (!button->isVisibleTo(root) || button->text().isEmpty()) continue;
      const bool marked = claim(button->text(), Name(button));
      const bool okOrCancel = Name(button) == "id_1" || Name(button) == "id_2";
      if (kWithMnemonics.count(id) && !okOrCancel) {
        EXPECT_TRUE(marked) << Name(button) << " has no mnemonic";
      }
    }

    // Round the chain once: every stop is a new control.
    std::vector<std::string> stops;
    QWidget* first = root->focusWidget();
    ASSERT_NE(first, nullptr);
    for (int i = 0; i < 40; ++i) {
      qlm_test::PressKey(dialog, Qt::Key_Tab);
      QWidget* focus = root->focusWidget();
      ASSERT_NE(focus, nullptr);
      EXPECT_TRUE(focus->isVisible() && !focus->size().isEmpty()) << Name(focus);
      if (!stops.empty()) {
        EXPECT_NE(stops.back(), Name(focus)) << "a stop where nothing moves";
      }
      stops.push_back(Name(focus));
      if (focus == first) break;
    }
    EXPECT_EQ(stops.back(), Name(first)) << "Tab comes round";
    dialog.DestroyWindow();
  }
}

INSTANTIATE_TEST_SUITE_P(Languages, TemplateKeyboardTest,
                         ::testing::Values("en_US.UTF-8", "zh_CN.UTF-8"),
                         [](const auto& info) { return info.index == 0 ? "en" : "zh_CN"; });

}  // namespace
}  // namespace ui_test
