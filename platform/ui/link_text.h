// A link label holds "<a href=...>caption</a>"; code reads and writes only
// the caption, so a translated caption keeps the label a link.
#pragma once

#include <QString>

namespace ui {

bool IsLinkText(const QString& text);
// The caption of a link text (entities decoded); any other text unchanged.
QString LinkCaption(const QString& text);
// A link text showing `caption` (HTML-escaped).
QString LinkMarkup(const QString& caption);

}  // namespace ui
