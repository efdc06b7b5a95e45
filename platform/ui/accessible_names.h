// Names for screen readers. Qt names an edit or a button after the label
// whose buddy it is, but not a list: a list gets that label's text as its
// accessible name.
#pragma once

class QWidget;

namespace ui {

// Every list under `root` that has no accessible name of its own takes the
// text of the label whose buddy it is, without its mnemonic marks. Called
// once the texts are in the language shown.
void NameItemViewsByTheirLabels(QWidget& root);

}  // namespace ui
