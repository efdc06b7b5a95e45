// Controls bound to centrally managed settings stay disabled in the settings
// window. One constant table binds a dialog control id to the setting that
// governs it, in every dialog and page.
#pragma once

class CQLMSetting;

// The key that governs control `controlId`, or nullptr for a control bound to
// no setting.
const wchar_t* ManagedControlKey(unsigned controlId);

// Whether the control is bound to a setting that `store` counts as managed;
// false without a store.
bool IsManagedControl(CQLMSetting* store, unsigned controlId);
// The same with the module's store.
bool IsManagedControl(unsigned controlId);
