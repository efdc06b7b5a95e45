// The templates of the Privacy (144), Remote control (154) and File (112)
// pages as their pages rely on them: every control by its id and kind,
// grouped, in tab order, labels tied to their fields, the boxes that the
// page shows only on demand hidden, and room for the texts of both
// languages at the template's own size.
#include <QAbstractButton>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <filesystem>
#include <vector>

#include "nvcommon/resource_strings.h"
#include "ui/template_loader.h"
#include "ui/ui_fixture.h"

namespace ui_test {
namespace {

namespace fs = std::filesystem;

struct PageTemplate {
  int id;
  const wchar_t* title;
  // Each must be a QCheckBox that sits directly in a group box and has a resource key as its text.
  std::vector<int> checkBoxes;
  std::vector<int> radios;
  std::vector<int> hidden;    // shown by the page only when asked for
  std::vector<int> tabOrder;  // every control that takes the focus
};

// Page 154 hides 1094 and 1078, yet both stand in its tab order: the focus chain holds hidden
// widgets too, so their place is settled before the page shows them.
const PageTemplate kPages[] = {
    {144,
     L"Tab_Privacy",
     {1068, 1069, 1070, 1072, 1073, 1049, 1078, 1111},
     {},
     {},
     {1068, 1069, 1070, 1072, 1073, 1049, 1078, 1111}},
    {154,
     L"Tab_Remote_Control",
     {1092, 1093, 1094, 1078, 1073, 1068, 1069, 1070, 1071, 1072, 1110, 1111},
     {},
     {1094, 1078},
     {1092, 1093, 1094, 1078, 1073, 1068, 1069, 1070, 1071, 1072, 1110, 1111}},
    {112, L"Tab_File", {}, {1044, 1045, 1046}, {}, {1044, 1045, 1046, 1047, 1048}},
};

class PageTemplatesTest : public UiTest {
 protected:
  PageTemplatesTest() {
    const fs::path source = QLM_TEST_SOURCE_DIR;
    for (const PageTemplate& page : kPages) {
      const std::string name = std::to_string(page.id) + ".ui";
      // This overload throws on failure, so templatesDir() must not yet hold an entry of that
      // name.
      fs::create_symlink(source / "resources/templates" / name, templatesDir() / name);
    }
  }

  static QWidget* Find(QWidget* root, int id) {
    // Gives null when the id is not there. qobject_cast passes null through, so the callers' null
    // checks catch a missing control as well as one of the wrong kind.
    return root->findChild<QWidget*>(QString::fromStdString(ui::ControlObjectName(id)));
  }

  // What a page's opening does to the keys of its controls.
  static void Translate(QWidget* root) {
    auto translate = [](QString text) {
      std::wstring value = text.toStdWString();
      // Works on value in place, so the result of the call is not needed here.
      QLMFunction::GetXDlgRes(value);
      return QString::fromStdWString(value);
    };
    // QAbstractButton covers push buttons, check boxes and radio buttons. Labels and group titles
    // are reached through other classes, so each has its own loop.
    for (auto* button : root->findChildren<QAbstractButton*>())
      button->setText(translate(button->text()));
    for (auto* label : root->findChildren<QLabel*>()) label->setText(translate(label->text()));
    for (auto* group : root->findChildren<QGroupBox*>()) group->setTitle(translate(group->title()));
  }
};

TEST_F(PageTemplatesTest, HoldEveryControlTheirPagesUseGroupedAndInTabOrder) {
  for (const PageTemplate& page : kPages) {
    SCOPED_TRACE(page.id);
    EXPECT_EQ(ui::ReadTemplateTitle(page.id), page.title);
    ui::LoadedTemplate loaded = ui::LoadTemplate(page.id, ui::TemplateRole::kPage);
    ASSERT_TRUE(loaded.status.ok()) << loaded.status.ToString();
    QWidget* root = loaded.root.get();
    for (int id : page.checkBoxes) {
      auto* box = qobject_cast<QCheckBox*>(Find(root, id));
      ASSERT_NE(box, nullptr) << id;
      EXPECT_NE(qobject_cast<QGroupBox*>(box->parentWidget()), nullptr) << id << " in a group";
      // A copy, so looking up the key leaves the text of the box alone.
      std::wstring text = box->text().toStdWString();
      EXPECT_TRUE(QLMFunction::GetXDlgRes(text)) << id << ": a resource key";
    }
    for (int id : page.radios) {
      auto* radio = qobject_cast<QRadioButton*>(Find(root, id));
      ASSERT_NE(radio, nullptr) << id;
      // Auto-exclusive radio buttons exclude one another only under the same parent; in separate
      // groups two could be chosen at once.
      EXPECT_EQ(radio->parentWidget(), Find(root, page.radios.front())->parentWidget())
          << id << " shares the group of the first radio";
      EXPECT_TRUE(radio->autoExclusive());
    }
    // Children of a window that is not shown count as invisible, so without this the check of the
    // hidden controls would pass for any control.
    root->show();
    for (int id : page.hidden) EXPECT_FALSE(Find(root, id)->isVisible()) << id;
    std::vector<int> chain;
    QWidget* first = Find(root, page.tabOrder.front());
    QWidget* next = first;
    // The focus chain is a ring that also holds labels and containers. The walk starts at the
    // first expected control, notes the ids of those that accept Tab, and stops on coming round
    // again or once 40 ids are collected.
    do {
      if (next->focusPolicy() & Qt::TabFocus) chain.push_back(ui::ControlIdOf(next));
      next = next->nextInFocusChain();
    } while (next != first && chain.size() < 40);
    EXPECT_EQ(chain, page.tabOrder);
  }
}

TEST_F(PageTemplatesTest, TheFolderRowTiesItsLabelToTheFieldBesideItsBrowseButton) {
  ui::LoadedTemplate loaded = ui::LoadTemplate(112, ui::TemplateRole::kPage);
  ASSERT_TRUE(loaded.status.ok());
  QWidget* root = loaded.root.get();
  auto* folder = qobject_cast<QLineEdit*>(Find(root, 1047));
  auto* browse = qobject_cast<QPushButton*>(Find(root, 1048));
  ASSERT_NE(folder, nullptr);
  ASSERT_NE(browse, nullptr);
  EXPECT_EQ(browse->text(), "Btn_Browse");
  EXPECT_FALSE(browse->autoDefault()) << "Return in the sheet is OK, not Browse";
  QLabel* label = nullptr;
  // The label is found by its buddy, not by an id.
  for (auto* candidate : root->findChildren<QLabel*>()) {
    if (candidate->buddy() == folder) label = candidate;
  }
  ASSERT_NE(label, nullptr) << "a label tied to the folder field";
  // Positions are compared below, so the page needs a definite size and has to be shown for its
  // layout to run.
  root->resize(440, 300);
  root->show();
  // Dividing by 4 compares the tops in bands of four pixels: 40 and 43 both give 10 and count as
  // one row.
  EXPECT_EQ(folder->geometry().top() / 4, browse->geometry().top() / 4) << "one row";
  EXPECT_LT(folder->geometry().right(), browse->geometry().left());
}

TEST_F(PageTemplatesTest, TheTextsOfBothLanguagesFitTheTemplateSize) {
  for (const char* locale : {"en_US.UTF-8", "zh_CN.UTF-8"}) {
    env_.SetVariable("LC_ALL", locale);
    nvcommon::SelectLanguage(nullptr);
    for (const PageTemplate& page : kPages) {
      SCOPED_TRACE(std::string(locale) + " " + std::to_string(page.id));
      ui::LoadedTemplate loaded = ui::LoadTemplate(page.id, ui::TemplateRole::kPage);
      ASSERT_TRUE(loaded.status.ok());
      QWidget* root = loaded.root.get();
      // The advanced boxes count too: the product configuration may show them.
      for (int id : page.hidden) Find(root, id)->show();
      // Has to come before measuring, as the keys differ in length from the texts that replace
      // them.
      Translate(root);
      const QSize needed = root->minimumSizeHint();
      // Nothing has resized the root, so this is still the size that the template gave it.
      const QSize given = root->size();
      EXPECT_LE(needed.width(), given.width());
      EXPECT_LE(needed.height(), given.height());
    }
  }
  env_.SetVariable("LC_ALL", "en_US.UTF-8");
  nvcommon::SelectLanguage(nullptr);
}

}  // namespace
}  // namespace ui_test
