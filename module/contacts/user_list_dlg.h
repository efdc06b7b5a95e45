// CUserListDlg: what the black list and white list dialogs share. A list of
// user ids (multiple selection) shown by their contact labels, an entry
// field with Add, Select from contacts (the picker) and Remove. Every change
// is handed to the derived dialog's store at once; a store that refuses
// shows its message and the dialog shows the stored list again, so an entry
// is never shown that is not stored. Ids keep the text they were added with;
// each entry also carries the id's number as its item data. UI thread only.
#pragma once

#include <string>
#include <vector>

#include "nvcommon/nv_dialog.h"
#include "qlm/app_core.h"

class CUserListDlg : public CNVDialog {
 public:
  ~CUserListDlg() override;

  using Ids = std::vector<std::wstring>;
  struct Layout {
    int templateId;
    int listId;
    const char* alreadyListedKey;  // the message for a duplicate id
  };

  // The ids shown, in list order.
  const Ids& ids() const { return ids_; }

 protected:
  CUserListDlg(const Layout& layout, qlm::IAppCore* core, NativeWindow parent);

  qlm::IAppCore* core() const { return core_; }

  // The ids as stored, read when the dialog opens and after a refusal.
  virtual Ids LoadIds() = 0;
  // Store the change that turns the list into `result`: `added` ids at its
  // end, or `removed` ids taken out. nullptr when done, else the resource key
  // of the refusal.
  virtual const char* StoreAdded(const Ids& added, const Ids& result) = 0;
  virtual const char* StoreRemoved(const Ids& removed, const Ids& result) = 0;

  bool OnInitDialog() override;
  void DoDataExchange(ui::DataExchange& exchange) override;
  // Return in the entry field adds the id instead of closing the dialog.
  bool OnKeyReturn() override;

 private:
  void OnAdd();
  void OnSelectFromContacts();
  void OnRemove();
  void EnableRemove();
  // Adds the ids not listed yet; false when the store refused.
  bool AddIds(const Ids& candidates);
  void Refused(const char* key);
  void ShowIds();
  void Message(const char* key);
  void SelectEntryText();

  Layout layout_;
  qlm::IAppCore* core_;
  std::wstring entry_;
  Ids ids_;
  std::vector<std::size_t> rowIds_;  // list row -> index in ids_
};
