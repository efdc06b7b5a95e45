// The secure-attention (Ctrl+Alt+Del) policy. Linux desktops have no such
// facility: nothing is above Vista and nothing is enabled.
#pragma once

class VISTAHelper {
 public:
  static bool IsVistaAbove() { return false; }
  static bool IsSoftwareCadEnabled() { return false; }
  static bool Enable_softwareCAD() { return false; }
  static bool delete_softwareCAD() { return false; }
};
