// What a user sees of an open settings sheet on the screen it opened on,
// checked while every page is shown in turn.
#pragma once

#include "ui/property_sheet.h"

namespace window_test {

// Shows every page of `sheet` in turn. Each time the sheet keeps the size
// it opened with and lies inside the screen's available area, OK is on the
// screen, every control of the page can be scrolled wholly into view, and
// the page has all the room it asks for unless the sheet is as large as
// the screen allows.
void ExpectEveryPageOnScreen(ui::PropertySheet& sheet);

}  // namespace window_test
