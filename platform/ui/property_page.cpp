/*
 * Ties a page to the sheet holding it: the page reports its modified state and its own destruction
 * there, and puts its window into the tab's holder.
 */
#include "ui/property_page.h"

#include <QLayout>
#include <QWidget>

#include "ui/property_sheet.h"

namespace ui {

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

LoadedTemplate PropertyPage::BuildWindow(QWidget* holder) {
  LoadedTemplate built = LoadTemplate(templateId(), TemplateRole::kPage);
  if (built.status.ok() && holder != nullptr && holder->layout() != nullptr)
    holder->layout()->addWidget(built.root.get());
  return built;
}

}  // namespace ui
