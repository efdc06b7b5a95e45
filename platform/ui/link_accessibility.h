// Screen readers announce a link label as a link. The toolkit reports every
// label as static text, links or not, and lets only a process-wide factory
// say otherwise: it is installed while a link label lives and removed with
// the last one, so nothing of this library stays registered with the
// toolkit once its windows are gone (a plug-in may be unloaded then).
#pragma once

class QLabel;

namespace ui {

// For a label that holds a link; lives as long as it. Main (UI) thread.
void AnnounceAsLink(QLabel* label);

}  // namespace ui
