/*
 * Replaces the texts of Qt's standard buttons with string table entries, looked up by key at each
 * call. The kTexts table serves message boxes and button boxes alike, while input dialogs set
 * their two texts directly.
 */
#include "ui/standard_buttons.h"

#include <QAbstractButton>
#include <QDialogButtonBox>
#include <QInputDialog>
#include <QMessageBox>
#include <QPushButton>
#include <string_view>

#include "nvcommon/resource_strings.h"

namespace ui {
namespace {

struct ButtonText {
  QDialogButtonBox::StandardButton button;
  std::string_view key;
};

constexpr ButtonText kTexts[] = {
    {QDialogButtonBox::Ok, "Btn_OK"},
    {QDialogButtonBox::Cancel, "Btn_Cancel"},
    {QDialogButtonBox::Yes, "Btn_Yes"},
    {QDialogButtonBox::No, "Btn_No"},
};

QString TextOf(std::string_view key) {
  return QString::fromStdWString(QLMFunction::GetDefineString(key));
}

}  // namespace

void UseStringTableTexts(QMessageBox& box) {
  for (const ButtonText& entry : kTexts) {
    // The two enums share their values.
    const auto button = static_cast<QMessageBox::StandardButton>(entry.button);
    // A standard button the box does not have comes back as null, so a box with only OK skips the
    // other three entries.
    if (QAbstractButton* shown = box.button(button)) shown->setText(TextOf(entry.key));
  }
}

void UseStringTableTexts(QDialogButtonBox& buttons) {
  for (const ButtonText& entry : kTexts) {
    if (QPushButton* shown = buttons.button(entry.button)) shown->setText(TextOf(entry.key));
  }
}

void UseStringTableTexts(QInputDialog& dialog) {
  dialog.setOkButtonText(TextOf("Btn_OK"));
  dialog.setCancelButtonText(TextOf("Btn_Cancel"));
}

}  // namespace ui
