// The client library's dialog base: a template dialog whose Return and
// Escape keys reach OnKeyReturn / OnKeyEscape before the toolkit's default
// button and Escape handling. It also carries the library's window
// interfaces IQLMAutoLockWnd and INVACLEventCallback, through which the
// settings module makes no call.
#pragma once

#include <memory>

#include "qlm/types.h"
#include "ui/data_exchange.h"
#include "ui/dialog.h"

class IQLMAutoLockWnd {
 public:
  virtual ~IQLMAutoLockWnd() = 0;
};
inline IQLMAutoLockWnd::~IQLMAutoLockWnd() = default;

class INVACLEventCallback {
 public:
  virtual ~INVACLEventCallback() = 0;
};
inline INVACLEventCallback::~INVACLEventCallback() = default;

namespace nvcommon {
class DialogKeyFilter;
}

class CNVDialog : public ui::Dialog, public IQLMAutoLockWnd, public INVACLEventCallback {
 public:
  explicit CNVDialog(int templateId, NativeWindow parent = 0);
  ~CNVDialog() override;

  // Return or Enter (not in a multi-line edit, not on a push button, which
  // it presses) / Escape in any control of the dialog; true when handled,
  // false lets the toolkit go on. The defaults run command OK / Cancel.
  virtual bool OnKeyReturn();
  virtual bool OnKeyEscape();

 protected:
  common::Status OnCreate() override;
  // Replaces the caption and the control texts that are resource keys by
  // their texts (edits keep their contents), then loads the fields.
  bool OnInitDialog() override;
  void DoDataExchange(ui::DataExchange& exchange) override;

 private:
  std::unique_ptr<nvcommon::DialogKeyFilter> keys_;
};
