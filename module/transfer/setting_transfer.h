// The settings to and from a file and back to their defaults, published as
// "setting_transfer" (qlm::IQLMSettingTransfer). It reads the store's
// families whole and changes them through the store's own writes, inside
// one set of changes saved together: an import or a reset is one save per
// family, all or nothing, with the events of any change.
//
// Threads: the host's UI thread, as the store it stands on.
#pragma once

#include <string>
#include <vector>

#include "qlm/setting_transfer.h"
#include "transfer/transfer_document.h"

class CQLMSetting;
namespace common {
class FileSystem;
}

namespace transfer {

class CQLMSettingTransfer final : public qlm::IQLMSettingTransfer {
 public:
  // `store` and `fileSystem` (which writes the exported files) outlive this.
  CQLMSettingTransfer(CQLMSetting& store, common::FileSystem& fileSystem);

  int ExportSettings(const wchar_t* path, int families, const wchar_t* passphrase) override;
  int ImportSettings(const wchar_t* path, const wchar_t* passphrase) override;
  int ResetSettings(const wchar_t* keys, int families) override;
  int GetTransferReport(wchar_t* buffer, int size) override;

 private:
  struct Change {
    nvcommon::SettingFamily family;
    std::wstring key;
    std::wstring value;
  };

  // The families `families` names; false (and the report says so) when the
  // user family is asked for and nobody is logged in.
  bool ChooseFamilies(int families, bool& application, bool& user);
  FamilySection ExportFamily(nvcommon::SettingFamily family, bool withSecrets) const;
  // Opens every secret of `document` into `changes`; false when one does not open.
  bool OpenSecrets(const TransferDocument& document, const wchar_t* passphrase,
                   std::vector<Change>& changes);
  // What `key` should end as: `wanted`, unless the key is managed (nullopt)
  // or the installation forces a value of its own.
  std::optional<std::wstring> Outcome(nvcommon::SettingFamily family, std::wstring_view key,
                                      std::wstring wanted);
  // Takes `changes` together; the result code.
  int Apply(std::vector<Change> changes, const char* done);
  int Refuse(int code, std::string line);

  CQLMSetting& store_;
  common::FileSystem& fileSystem_;
  std::vector<std::string> report_;
};

}  // namespace transfer
