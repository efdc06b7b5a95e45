// One page of a PropertySheet, built from its template (a plain widget root)
// the first time the page is shown, and destroyed with the sheet's window or
// when it is removed. The page object belongs to its creator; the sheet only
// refers to it.
#pragma once

#include "ui/dialog.h"

namespace ui {

class PropertySheet;

class PropertyPage : public Dialog {
 public:
  explicit PropertyPage(int templateId);
  ~PropertyPage() override;

  PropertySheet* GetSheet() const { return sheet_; }
  // A page marks itself modified when the user changes one of its controls;
  // any modified page enables the sheet's Apply button.
  void SetModified(bool modified = true);
  bool IsModified() const { return modified_; }

  // Apply and OK: false refuses (the page has shown why); the sheet stays
  // open and asks no further page.
  virtual bool OnApply();
  // The page has become the active one (created first when new); false
  // sends the sheet back to the page that was active before.
  virtual bool OnSetActive();
  // The page is about to stop being the active one (another tab, Apply,
  // OK); false keeps it. The default saves its controls.
  virtual bool OnKillActive();

 private:
  friend class PropertySheet;

  LoadedTemplate BuildWindow(QWidget* holder) override;

  PropertySheet* sheet_ = nullptr;
  bool modified_ = false;
};

}  // namespace ui
