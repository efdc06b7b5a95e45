// The dialog templates, in each language, as a person meets them: each
// label's buddy and each tab stop names a control of the template, and the
// contact and visit templates open at a size that holds their texts (keys
// replaced by their texts) without the window growing.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAccessible>
#include <QGroupBox>
#include <QLabel>
#include <QWidget>
#include <algorithm>
#include <filesystem>
#include <pugixml.hpp>
#include <string>
#include <vector>

#include "nvcommon/resource_strings.h"
#include "support/scripted_runtime.h"
#include "support/test_environment.h"
#include "ui/accessible_names.h"
#include "ui/template_loader.h"

namespace {

namespace fs = std::filesystem;

// The id is the file name without its extension: "111.ui" gives 111. A template whose name does
// not start with a number makes std::stoi throw. The order is that of the directory, which is
// unspecified.
std::vector<int> TemplateIds() {
  std::vector<int> ids;
  for (const auto& entry :
       fs::directory_iterator(fs::path(QLM_TEST_SOURCE_DIR) / "resources" / "templates")) {
    if (entry.path().extension() == ".ui") ids.push_back(std::stoi(entry.path().stem().string()));
  }
  return ids;
}

// The lookup replaces the string in place, so it works on a copy; when it reports false, the text
// is kept as it was.
QString Translated(const QString& text) {
  std::wstring replaced = text.toStdWString();
  return QLMFunction::GetXDlgRes(replaced) ? QString::fromStdWString(replaced) : text;
}

// As the pages and dialogs do when they open.
void TranslateTexts(QWidget& root) {
  root.setWindowTitle(Translated(root.windowTitle()));
  for (QWidget* child : root.findChildren<QWidget*>()) {
    if (auto* label = qobject_cast<QLabel*>(child)) label->setText(Translated(label->text()));
    if (auto* button = qobject_cast<QAbstractButton*>(child))
      button->setText(Translated(button->text()));
    if (auto* group = qobject_cast<QGroupBox*>(child)) group->setTitle(Translated(group->title()));
  }
  ui::NameItemViewsByTheirLabels(root);
}

std::wstring AccessibleName(QWidget* widget) {
  QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(widget);
  return accessible != nullptr ? accessible->text(QAccessible::Name).toStdWString() : L"";
}

class TemplatesTest : public testing::TestWithParam<const char*> {
 protected:
  void SetUp() override {
    qlm_test::EnsureApplication();
    // Both outrank LANG in the usual locale order, so a value inherited from the machine running
    // the tests would override the parameter.
    env.SetVariable("LC_ALL", std::nullopt);
    env.SetVariable("LC_MESSAGES", std::nullopt);
    env.SetVariable("LANG", GetParam());
    // Comes after the variables are set, so that the choice of language can follow them.
    nvcommon::SelectLanguage(nullptr);
  }
  void TearDown() override {
    env.SetVariable("LANG", std::nullopt);
    // The selected language outlives the fixture, so it is chosen again once LANG is cleared.
    nvcommon::SelectLanguage(nullptr);
  }
  qlm_test::TestEnvironment env;
};

TEST_P(TemplatesTest, TextsFitTheOpeningSize) {
  for (int id : {111, 115, 143, 145, 181}) {
    SCOPED_TRACE(testing::Message() << "template " << id);
    ui::LoadedTemplate loaded = ui::LoadTemplate(id, ui::TemplateRole::kDialog);
    ASSERT_TRUE(loaded.status.ok()) << loaded.status.ToString();
    // Taken before the texts are replaced, so it is the size the template itself asks for.
    const QSize opening = loaded.root->size();
    TranslateTexts(*loaded.root);
    // The layout works this out from the translated texts; a longer text in one language raises it
    // above the opening size.
    const QSize needed = loaded.root->minimumSizeHint();
    EXPECT_LE(needed.width(), opening.width());
    EXPECT_LE(needed.height(), opening.height());
  }
}

TEST_P(TemplatesTest, BuddiesAndTabStopsNameControls) {
  for (int id : TemplateIds()) {
    SCOPED_TRACE(testing::Message() << "template " << id);
    ui::LoadedTemplate loaded = ui::LoadTemplate(id, ui::TemplateRole::kDialog);
    ASSERT_TRUE(loaded.status.ok());
    pugi::xml_document document;
    // The names come from the raw file and are looked up among the loaded widgets, so a control
    // renamed without its buddy or tab stop is caught.
    ASSERT_TRUE(document.load_file(ui::TemplatePath(id).c_str()));
    for (pugi::xpath_node buddy : document.select_nodes("//property[@name='buddy']/cstring")) {
      const QString name = QString::fromUtf8(buddy.node().text().get());
      EXPECT_NE(loaded.root->findChild<QWidget*>(name), nullptr) << "buddy " << name.toStdString();
    }
    for (pugi::xpath_node stop : document.select_nodes("//tabstops/tabstop")) {
      const QString name = QString::fromUtf8(stop.node().text().get());
      EXPECT_NE(loaded.root->findChild<QWidget*>(name), nullptr)
          << "tab stop " << name.toStdString();
    }
  }
}

// What a screen reader announces: every labelled control and every list is
// named by its label, in the language shown, through Qt's accessibility
// interface.
TEST_P(TemplatesTest, LabelledControlsAndListsHaveAccessibleNames) {
  for (int id : TemplateIds()) {
    SCOPED_TRACE(testing::Message() << "template " << id);
    ui::LoadedTemplate loaded = ui::LoadTemplate(id, ui::TemplateRole::kDialog);
    ASSERT_TRUE(loaded.status.ok());
    TranslateTexts(*loaded.root);
    for (QLabel* label : loaded.root->findChildren<QLabel*>()) {
      QWidget* buddy = label->buddy();
      if (buddy == nullptr) continue;
      SCOPED_TRACE(buddy->objectName().toStdString());
      QString text = label->text();
      text.remove(QLatin1Char('&'));
      EXPECT_EQ(AccessibleName(buddy), text.toStdWString());
    }
    for (QAbstractItemView* list : loaded.root->findChildren<QAbstractItemView*>()) {
      EXPECT_NE(AccessibleName(list), L"") << "list " << list->objectName().toStdString();
    }
  }
}

// The key after "&" in a control's text, or 0.
QChar Mnemonic(const QString& text) {
  for (qsizetype i = 0; i + 1 < text.size(); ++i) {
    if (text[i] != QLatin1Char('&')) continue;
    if (text[i + 1] != QLatin1Char('&')) return text[i + 1].toUpper();
    ++i;
  }
  return QChar();
}

// Alt and a key reach every labelled control of the contact, visit, proxy
// and State templates, each key once in its template.
TEST_P(TemplatesTest, LabelledControlsHaveMnemonicsOfTheirOwn) {
  for (int id : {111, 115, 141, 143, 145, 181, 183}) {
    SCOPED_TRACE(testing::Message() << "template " << id);
    ui::LoadedTemplate loaded = ui::LoadTemplate(id, ui::TemplateRole::kDialog);
    ASSERT_TRUE(loaded.status.ok());
    TranslateTexts(*loaded.root);
    std::vector<QChar> keys;
    for (QLabel* label : loaded.root->findChildren<QLabel*>()) {
      const QChar key = Mnemonic(label->text());
      if (label->buddy() != nullptr) {
        EXPECT_FALSE(key.isNull()) << label->text().toStdString();
      }
      if (!key.isNull()) keys.push_back(key);
    }
    for (QAbstractButton* button : loaded.root->findChildren<QAbstractButton*>()) {
      if (const QChar key = Mnemonic(button->text()); !key.isNull()) keys.push_back(key);
    }
    std::sort(keys.begin(), keys.end());
    EXPECT_EQ(std::adjacent_find(keys.begin(), keys.end()), keys.end()) << "a key used twice";
  }
}

INSTANTIATE_TEST_SUITE_P(Languages, TemplatesTest, testing::Values("en_US.UTF-8", "zh_CN.UTF-8"));

}  // namespace
