/*
 * Turns an XML document into an enciphered file and back. Saving serializes the document, seals
 * the text behind a fixed header and replaces the file atomically; loading runs the same steps in
 * reverse and ends by parsing the text. The steps over bytes are kept apart from those that touch
 * the file system. The Write and Read forms return a status with the reason for a failure, while
 * the Save and Load forms reduce it to a bool and can run on the real file system.
 */
#include "nvcommon/settings_file_cipher.h"

#include <algorithm>

#include "common/file_system.h"
#include "common/markup.h"
#include "common/str_conv.h"
#include "nvcommon/qlm_function.h"

namespace nvcommon {
namespace {

std::string Header() { return std::string(kSettingsFileMagic) + kSettingsFileVersion; }

}  // namespace

std::optional<std::string> SealSettingsDocument(std::string_view plain, const AesKey& key) {
  const std::string header = Header();
  std::optional<std::string> sealed = SealAesGcm(key, plain, header);
  if (!sealed) return std::nullopt;
  // The sealed bytes do not contain the header, so it is put in front here; OpenSettingsDocument
  // cuts it off again and needs the identical bytes to verify the tag.
  return header + *sealed;
}

bool OpenSettingsDocument(std::string_view bytes, const AesKey& key, std::string& plain) {
  plain.clear();
  const std::string header = Header();
  // Checked first so that the substr below starts within the input: anything shorter than the
  // header ends here.
  if (!bytes.starts_with(header)) return false;
  std::optional<std::string> opened = OpenAesGcm(key, bytes.substr(header.size()), header);
  if (!opened) return false;
  plain = std::move(*opened);
  return true;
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
                    int keyLength) {
  return SaveXMLEncrypt(doc, path, key, keyLength, common::RealFileSystem());
}

bool SaveXMLEncrypt(const CMarkup& doc, const std::wstring& path, const unsigned char* key,
                    int keyLength, common::FileSystem& fs) {
  return WriteEncryptXML(doc, path, key, keyLength, fs).ok();
}

common::Status WriteEncryptXML(const CMarkup& doc, const std::wstring& path,
                               const unsigned char* key, int keyLength, common::FileSystem& fs) {
  std::optional<nvcommon::AesKey> fileKey = FileKey(key, keyLength);
  if (!fileKey) return common::Status::InvalidArgument("no key for the settings file");
  std::string plain;
  if (common::Status serialized = doc.Serialize(plain); !serialized.ok()) return serialized;
  std::optional<std::string> sealed = nvcommon::SealSettingsDocument(plain, *fileKey);
  if (!sealed) return common::Status::IoError("no random nonce for the settings file");
  // Mode 0600 keeps the file to its owner. Serializing and sealing are finished by now, so a
  // failure in either leaves an existing file as it was.
  return common::WriteFileAtomically(fs, CStrConv::unicode_2_utf8(path), *sealed, 0600);
}

bool LoadEncryptXML(CMarkup& doc, const std::wstring& path, const unsigned char* key,
                    int keyLength) {
  return LoadEncryptXML(doc, path, key, keyLength, common::RealFileSystem());
}

bool LoadEncryptXML(CMarkup& doc, const std::wstring& path, const unsigned char* key, int keyLength,
                    common::FileSystem& fs) {
  return ReadEncryptXML(doc, path, key, keyLength, fs).ok();
}

common::Status ReadEncryptXML(CMarkup& doc, const std::wstring& path, const unsigned char* key,
                              int keyLength, common::FileSystem& fs) {
  // Emptied before the first check, so that a bad key or an unreadable file cannot leave the
  // caller with earlier content.
  doc.Document().reset();
  std::optional<nvcommon::AesKey> fileKey = FileKey(key, keyLength);
  if (!fileKey) return common::Status::InvalidArgument("no key for the settings file");
  const std::string file = CStrConv::unicode_2_utf8(path);
  std::string bytes;
  common::Status read = fs.ReadFile(file, bytes);
  if (!read.ok()) return read;
  std::string plain;
  // A wrong key, an altered byte and a foreign header all end in this same status.
  if (!nvcommon::OpenSettingsDocument(bytes, *fileKey, plain))
    return common::Status::Corruption(file + " does not authenticate");
  if (!doc.SetDocUtf8(plain))
    return common::Status::Corruption(file + " holds no well-formed document");
  return common::Status::Ok();
}

}  // namespace QLMFunction
