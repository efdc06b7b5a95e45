// An XML document (on pugixml) with load and save by path. Saving replaces
// the file atomically. Text is wide; files are UTF-8.
#pragma once

#include <cstddef>
#include <pugixml.hpp>
#include <span>
#include <string>
#include <vector>

#include "common/file_system.h"
#include "common/secure_wipe.h"

class CMarkup {
 public:
  // A document nested deeper than this is refused as not well-formed: no
  // settings file comes near it, and each level costs every later save.
  static constexpr int kMaxDepth = 256;

  CMarkup() = default;
  // False when the file is missing or not well-formed; the document is then empty.
  bool Load(const std::wstring& path);
  bool Load(const std::wstring& path, common::FileSystem& fs);
  // The same, telling why: the read's own failure (NotFound, PermissionDenied,
  // NotAFile, ...), or Corruption when the bytes are not one document.
  common::Status LoadFrom(const std::wstring& path, common::FileSystem& fs);
  // LoadFrom for `bytes` already read from `file` (named in the failure).
  common::Status LoadBytes(std::string_view bytes, const std::string& file);
  bool Save(const std::wstring& path, int mode = 0600) const;
  common::Status Save(const std::wstring& path, common::FileSystem& fs, int mode = 0600) const;
  // False when `text` is not well-formed; the document is then empty.
  bool SetDoc(const std::wstring& text);
  bool SetDocUtf8(std::string_view text);
  // SetDocUtf8 parsing `text` where it lies: the document's text stays in
  // those bytes, which the document keeps and wipes when it is replaced or
  // destroyed (no copy of a deciphered document is left to the parser's
  // own memory).
  bool TakeDoc(common::SecretBytes text);
  // The document text; empty when Serialize fails.
  std::wstring GetDoc() const;
  std::string GetDocUtf8() const;
  // The UTF-8 text into `text`. A CR in text content is written "&#13;",
  // so that a reader that normalises line ends still gets it back. Fails
  // (and leaves `text` empty) when memory runs out or the text would be
  // larger than any file the product reads back.
  common::Status Serialize(std::string& text) const;
  // Where a node's text lies in the serialized text: bytes [begin, end).
  struct Span {
    std::size_t begin;
    std::size_t end;
  };
  // Serialize, also telling where the text of each of `nodes` lies, for
  // nodes that go on a line of their own (the entries of a section):
  // `spans[i]` for `nodes[i]`. `spans` is left empty when one of them is
  // not printed on its own line or when a CR had to be escaped (the text
  // then no longer lines up with the nodes).
  common::Status Serialize(std::string& text, std::span<const pugi::xml_node> nodes,
                           std::vector<Span>& spans) const;

  pugi::xml_document& Document() { return doc_; }
  const pugi::xml_document& Document() const { return doc_; }

 private:
  // Declared first so that it outlives the document that points into it.
  common::SecretBytes text_;
  pugi::xml_document doc_;
};
