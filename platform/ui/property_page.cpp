#include "ui/property_page.h"

#include <QLayout>
#include <QWidget>
#include <algorithm>

#include "ui/property_sheet.h"

namespace ui {
namespace {

// The size `page` asks for, never below the least its layout and its
// template allow; a page whose texts wrap asks for the height it needs at
// the width it asks for.
QSize WantedSize(const QWidget* page) {
  QSize wanted =
      page->sizeHint().expandedTo(page->minimumSizeHint()).expandedTo(page->minimumSize());
  if (page->hasHeightForWidth())
    wanted.setHeight(std::max(wanted.height(), page->heightForWidth(wanted.width())));
  return wanted;
}

// A page's template as a window of its own that is never shown.
class TemplateCopy final : public Dialog {
 public:
  explicit TemplateCopy(int templateId) : Dialog(templateId) {}

 private:
  LoadedTemplate BuildWindow(QWidget*) override {
    return LoadTemplate(templateId(), TemplateRole::kPage);
  }
};

}  // namespace

PropertyPage::PropertyPage(int templateId) : Dialog(templateId) {}

PropertyPage::~PropertyPage() {
  // Takes the page's entry and tab out, so the sheet keeps no pointer to a dead page.
  if (sheet_ != nullptr) sheet_->ForgetPage(this);
}

void PropertyPage::SetModified(bool modified) {
  modified_ = modified;
  if (sheet_ != nullptr) sheet_->UpdateApplyButton();
}

bool PropertyPage::OnApply() { return true; }

bool PropertyPage::OnSetActive() { return true; }

bool PropertyPage::OnKillActive() { return UpdateData(true); }

QSize PropertyPage::MeasureSize() {
  if (QWidget* shown = widget()) return WantedSize(shown);
  TemplateCopy copy(templateId());
  if (!copy.Create(false).ok()) return {};
  PrepareMeasuredCopy(copy);
  return WantedSize(copy.widget());
}

void PropertyPage::PrepareMeasuredCopy(Dialog&) {}

LoadedTemplate PropertyPage::BuildWindow(QWidget* holder) {
  LoadedTemplate built = LoadTemplate(templateId(), TemplateRole::kPage);
  if (built.status.ok() && holder != nullptr && holder->layout() != nullptr)
    holder->layout()->addWidget(built.root.get());
  return built;
}

}  // namespace ui
