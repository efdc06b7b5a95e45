// The managed-control rule: controls bound to centrally managed settings
// stay disabled in every page and dialog. One constant table binds a dialog
// control id to the setting that governs it.
#pragma once

#include "services/module_services.h"
#include "ui/dialog.h"

// The key that governs control `controlId`, or nullptr for a control bound to
// no setting.
const wchar_t* ManagedControlKey(unsigned controlId);

// Whether the control is bound to a setting that `services` count as
// managed; false without a store.
bool IsManagedControl(const qlm_module::ModuleServices& services, unsigned controlId);

// Enables or disables control `id` of `dialog` as `enable` says, except
// that a control bound to a centrally managed setting stays disabled. The
// result of the enable call (1 or 0); 0 when the dialog has no such control.
int EnableSettingControl(ui::Dialog& dialog, const qlm_module::ModuleServices& services, int id,
                         bool enable);
