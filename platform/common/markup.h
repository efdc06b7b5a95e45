// An XML document (on pugixml) with load and save by path. Saving replaces
// the file atomically. Text is wide; files are UTF-8.
#pragma once

#include <pugixml.hpp>
#include <string>

#include "common/file_system.h"

class CMarkup {
 public:
  CMarkup() = default;
  // False when the file is missing or not well-formed; the document is then empty.
  bool Load(const std::wstring& path);
  bool Load(const std::wstring& path, common::FileSystem& fs);
  bool Save(const std::wstring& path, int mode = 0600) const;
  common::Status Save(const std::wstring& path, common::FileSystem& fs, int mode = 0600) const;
  // False when `text` is not well-formed; the document is then empty.
  bool SetDoc(const std::wstring& text);
  bool SetDocUtf8(std::string_view text);
  // The document text.
  std::wstring GetDoc() const;
  std::string GetDocUtf8() const;

  pugi::xml_document& Document() { return doc_; }
  const pugi::xml_document& Document() const { return doc_; }

 private:
  pugi::xml_document doc_;
};
