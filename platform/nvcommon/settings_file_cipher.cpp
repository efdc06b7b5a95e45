#include "nvcommon/settings_file_cipher.h"

#include <algorithm>

#include "common/file_system.h"
#include "common/markup.h"
#include "common/str_conv.h"
#include "nvcommon/qlm_function.h"

namespace nvcommon {
namespace {

std::string Header(char version) { return std::string(kSettingsFileMagic) + version; }

// The header, then the role, a zero, and the owner: a role cannot run into
// the owner, and neither can take the other's place.
std::string BoundData(const SettingsFileBinding& binding) {
  std::string data = Header(kSettingsFileVersion);
  data.append(binding.role).push_back('\0');
  data.append(binding.owner);
  return data;
}

}  // namespace

std::optional<std::string> SettingsFileCipher::Seal(std::string_view plain,
                                                    const SettingsFileBinding& binding) {
  std::string sealed = Header(kSettingsFileVersion);
  sealed.reserve(sealed.size() + kGcmNonceSize + plain.size() + kGcmTagSize);
  if (!cipher_.Seal(plain, BoundData(binding), sealed)) return std::nullopt;
  return sealed;
}

std::optional<SettingsFileForm> SettingsFileCipher::Open(std::string_view bytes,
                                                         const SettingsFileBinding& binding,
                                                         common::SecretBytes& plain) {
  plain.clear();
  const std::string bound = Header(kSettingsFileVersion);
  const std::string first = Header(kFirstSettingsFileVersion);
  if (bytes.starts_with(bound)) {
    if (!cipher_.Open(bytes.substr(bound.size()), BoundData(binding), plain)) return std::nullopt;
    return SettingsFileForm::kBound;
  }
  if (bytes.starts_with(first)) {
    if (!cipher_.Open(bytes.substr(first.size()), first, plain)) return std::nullopt;
    return SettingsFileForm::kFirstVersion;
  }
  return std::nullopt;
}

std::optional<std::string> SealSettingsDocument(std::string_view plain, const AesKey& key,
                                                const SettingsFileBinding& binding) {
  return SettingsFileCipher(key).Seal(plain, binding);
}

std::optional<SettingsFileForm> OpenSettingsDocument(std::string_view bytes, const AesKey& key,
                                                     const SettingsFileBinding& binding,
                                                     common::SecretBytes& plain) {
  return SettingsFileCipher(key).Open(bytes, binding, plain);
}

}  // namespace nvcommon

namespace QLMFunction {
namespace {

std::optional<nvcommon::AesKey> FileKey(const unsigned char* key, int keyLength) {
  // A longer key is accepted, but only its first kAesKeySize bytes count: of 32 bytes given, the
  // last 16 are ignored. The cast keeps the comparison signed, so a negative length is refused as
  // well.
  if (key == nullptr || keyLength < static_cast<int>(nvcommon::kAesKeySize)) return std::nullopt;
  nvcommon::AesKey fileKey{};
  std::copy_n(key, fileKey.size(), fileKey.begin());
  return fileKey;
}

}  // namespace

bool SaveXMLEncrypt(const CMarkup& doc, const std::wstring& path, const unsigned char* key,
                    int keyLength, const nvcommon::SettingsFileBinding& binding) {
  return SaveXMLEncrypt(doc, path, key, keyLength, binding, common::RealFileSystem());
}

bool SaveXMLEncrypt(const CMarkup& doc, const std::wstring& path, const unsigned char* key,
                    int keyLength, const nvcommon::SettingsFileBinding& binding,
                    common::FileSystem& fs) {
  return WriteEncryptXML(doc, path, key, keyLength, binding, fs).ok();
}

common::Status WriteEncryptXML(const CMarkup& doc, const std::wstring& path,
                               const unsigned char* key, int keyLength,
                               const nvcommon::SettingsFileBinding& binding,
                               common::FileSystem& fs) {
  std::optional<nvcommon::AesKey> fileKey = FileKey(key, keyLength);
  if (!fileKey) return common::Status::InvalidArgument("no key for the settings file");
  std::string plain;
  common::Status serialized = doc.Serialize(plain);
  std::optional<std::string> sealed;
  if (serialized.ok()) sealed = nvcommon::SealSettingsDocument(plain, *fileKey, binding);
  common::SecureWipe(plain);
  if (!serialized.ok()) return serialized;
  if (!sealed) return common::Status::IoError("no random nonce for the settings file");
  return common::WriteFileAtomically(fs, CStrConv::unicode_2_utf8(path), *sealed, 0600);
}

bool LoadEncryptXML(CMarkup& doc, const std::wstring& path, const unsigned char* key, int keyLength,
                    const nvcommon::SettingsFileBinding& binding) {
  return LoadEncryptXML(doc, path, key, keyLength, binding, common::RealFileSystem());
}

bool LoadEncryptXML(CMarkup& doc, const std::wstring& path, const unsigned char* key, int keyLength,
                    const nvcommon::SettingsFileBinding& binding, common::FileSystem& fs) {
  return ReadEncryptXML(doc, path, key, keyLength, binding, fs).ok();
}

common::Status ReadEncryptXML(CMarkup& doc, const std::wstring& path, const unsigned char* key,
                              int keyLength, const nvcommon::SettingsFileBinding& binding,
                              common::FileSystem& fs) {
  doc.Document().reset();
  std::optional<nvcommon::AesKey> fileKey = FileKey(key, keyLength);
  if (!fileKey) return common::Status::InvalidArgument("no key for the settings file");
  const std::string file = CStrConv::unicode_2_utf8(path);
  std::string bytes;
  common::Status read = fs.ReadFile(file, bytes);
  if (!read.ok()) return read;
  common::SecretBytes plain;
  std::optional<nvcommon::SettingsFileForm> opened =
      nvcommon::OpenSettingsDocument(bytes, *fileKey, binding, plain);
  if (!opened) return common::Status::Corruption(file + " does not authenticate");
  if (!doc.TakeDoc(std::move(plain)))
    return common::Status::Corruption(file + " holds no well-formed document");
  return common::Status::Ok();
}

}  // namespace QLMFunction
