// Changes of several settings that are saved together: the sheet's Apply
// (all its pages) and the proxy preset. Between Begin and Commit an accepted
// write is in memory at once (later reads see it), but its save and its
// events wait for Commit. Calls may nest; the outermost Commit counts.
#pragma once

namespace qlm_module {

class SettingChanges {
 public:
  virtual void BeginChanges() = 0;
  // Saves each family that changed once, then sends the events of the
  // changes, in their order. A family whose save failed gets back every
  // value it had at Begin and sends none of its events; the failure is
  // logged, and the answer is false.
  virtual bool CommitChanges() = 0;

 protected:
  ~SettingChanges() = default;
};

// Begin on construction, Commit once (or at destruction, when not asked for).
class SettingChangesScope {
 public:
  explicit SettingChangesScope(SettingChanges* changes) : changes_(changes) {
    if (changes_ != nullptr) changes_->BeginChanges();
  }
  ~SettingChangesScope() { Commit(); }
  SettingChangesScope(const SettingChangesScope&) = delete;
  SettingChangesScope& operator=(const SettingChangesScope&) = delete;

  // True when there was nothing to commit or every save reached the disk.
  bool Commit() {
    if (changes_ == nullptr) return true;
    SettingChanges* changes = changes_;
    changes_ = nullptr;
    return changes->CommitChanges();
  }

 private:
  SettingChanges* changes_;
};

}  // namespace qlm_module
