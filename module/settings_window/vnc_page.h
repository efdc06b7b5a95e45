// CQLMSystemSetVNCPage: the Remote control page (template 154): how the
// shared screen is prepared for a visitor, how screen changes are found,
// layered-window capture, blanking the local monitor, and the software
// secure attention sequence.
//
// Nine of the options can be fixed by the product configuration
// ("ADVRCCfg_*"): a fixed option shows the configured value in a disabled
// box and is never written. "ADVRCCfg" shows the turbo-mode and
// window-dragging boxes. Every Apply tells the remote-control server with
// event 705. Without the system's secure-attention facility the software
// sequence stays on and cannot be changed.
#pragma once

#include "dialogs/nvs_property_page.h"

class CQLMSystemSetVNCPage final : public CNVSPropertyPage {
 public:
  struct Model {
    int removeWallpaper = 1;          // KSVNCREMOVEWALLPAPER
    int removeAero = 1;               // KSVNCREMOVEAERO
    int turboMode = 0;                // KSVNCTURBOMODE
    int removeDragMode = 1;           // KSVNCREMOVEDRAGMODE
    int pollFullScreen = 0;           // KSVNCPOLLFULLSCREEN
    int pollOnEventOnly = 0;          // KSVNCPOLLONEVENTONLY
    int pollForeground = 0;           // KSVNCPOLLFOREGROUND
    int pollConsoleOnly = 0;          // KSVNCPOLLCONSOLEONLY
    int pollUnderCursor = 0;          // KSVNCPOLLUNDERCURSOR
    int noAlphaCapture = 0;           // KSVNC_MON_NO_ALPHA_CAPTURE
    int softwareSecureAttention = 1;  // KSVNCENABLESOFTWARECAD and the system facility
    int blankLocalMonitor = 0;        // KSVNCENABLELOCALBLANKMONITOR
    int advancedShown = 0;            // the product configuration's "ADVRCCfg"
  };

  explicit CQLMSystemSetVNCPage(qlm_module::ModuleServices& services);
  ~CQLMSystemSetVNCPage() override;

 protected:
  bool OnInitDialog() override;
  void DoDataExchange(ui::DataExchange& exchange) override;
  bool OnApply() override;

 private:
  void ReadOptions();
  void ReadSecureAttention();
  void WriteOptions();
  void ApplySecureAttention();

  Model model_;
};
