// A link label reached with Tab shows its link at once. The toolkit's label
// takes the focus first with no link marked and marks the link only at the
// next Tab: a stop where nothing on screen shows the focus.
#pragma once

class QLabel;

namespace ui {

// For a label whose links are keyboard-accessible; lives as long as it.
void MarkLinkOnTabFocus(QLabel* label);

}  // namespace ui
