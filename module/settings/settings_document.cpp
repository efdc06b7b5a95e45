#include "settings/settings_document.h"

#include "common/markup.h"

const wchar_t* const kNewSettingsDocument =
    L"<?xml version=\"1.0\" encoding=\"UTF-8\" ?>\r\n<Settings>\r\n</Settings>";

void StartNewSettingsDocument(CMarkup& doc) { doc.SetDoc(kNewSettingsDocument); }
