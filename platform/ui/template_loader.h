// Dialog templates: Qt Designer files <app dir>/resources/templates/<id>.ui,
// built at run time. A control's numeric id is its objectName "id_<number>";
// control texts are resource keys, shown as they stand (the caller
// translates them).
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "common/status.h"

class QWidget;

namespace ui {

enum class TemplateRole {
  kDialog,  // a top-level window: the root is a DialogWindow
  kPage,    // a property page: the root is a plain widget, placed by the sheet
};

std::string TemplatePath(int templateId);

struct LoadedTemplate {
  common::Status status;
  std::unique_ptr<QWidget> root;  // set when status is ok
};

// NotFound when the file is missing, Corruption when Qt cannot build it,
// InvalidArgument when the process has no QApplication. `parent` becomes
// the dialog's owner window (kDialog only).
LoadedTemplate LoadTemplate(int templateId, TemplateRole role, QWidget* parent = nullptr);

// The root's windowTitle (a page's tab title) read from the file without
// building widgets; nullopt when the template cannot be read.
std::optional<std::wstring> ReadTemplateTitle(int templateId);

// "id_1028" -> 1028; 0 for a widget without a numeric id.
int ControlIdOf(const QWidget* widget);
std::string ControlObjectName(int id);

}  // namespace ui
