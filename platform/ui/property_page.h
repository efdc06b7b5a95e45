// One page of a PropertySheet, built from its template (a plain widget root)
// the first time the page is shown, and destroyed with the sheet's window or
// when it is removed. The page object belongs to its creator; the sheet only
// refers to it.
#pragma once

#include <QSize>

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

  // The size the page asks for: its window's when it has one, else that of
  // a copy of its template built apart and never shown (the sheet sizes
  // itself for its largest page before the other pages are made). Invalid
  // when the template cannot be built.
  QSize MeasureSize();

 protected:
  // Gives `copy`, a window of this page's template, the texts that the
  // page's own initialisation puts into its window, so that the copy
  // measures as the page will show. By default nothing.
  virtual void PrepareMeasuredCopy(Dialog& copy);

 private:
  friend class PropertySheet;

  LoadedTemplate BuildWindow(QWidget* holder) override;

  PropertySheet* sheet_ = nullptr;
  bool modified_ = false;
};

}  // namespace ui
