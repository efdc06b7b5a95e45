#include "common/markup.h"

#include <sstream>

#include "common/str_conv.h"

namespace {

// Values must come back exactly as stored: no end-of-line normalisation
// (a CR LF inside a value stays CR LF), and a value of only blanks is kept
// when it is an element's single child. Blanks between elements still go.
constexpr unsigned kParseOptions =
    (pugi::parse_default | pugi::parse_declaration | pugi::parse_ws_pcdata_single) &
    ~pugi::parse_eol;

// Indentation goes only between elements: pugixml writes a single text
// child inline, so an entry's text is never altered.
constexpr unsigned kFormatOptions = pugi::format_indent;

bool HasOneRootElement(const pugi::xml_document& doc) {
  int elements = 0;
  for (pugi::xml_node child : doc.children())
    if (child.type() == pugi::node_element) ++elements;
  return elements == 1;
}

// Leaves `doc` empty unless `bytes` is one well-formed document.
bool Parse(pugi::xml_document& doc, std::string_view bytes, pugi::xml_encoding encoding) {
  pugi::xml_parse_result result =
      doc.load_buffer(bytes.data(), bytes.size(), kParseOptions, encoding);
  if (!result || !HasOneRootElement(doc)) {
    doc.reset();
    return false;
  }
  // The text is Unicode now and is always written back as UTF-8. The loader
  // guesses the encoding from the declaration's bytes, so the declaration is
  // rewritten whole: nothing left in it may make the next load misread it.
  pugi::xml_node declaration = doc.first_child();
  if (declaration.type() == pugi::node_declaration) {
    while (pugi::xml_attribute first = declaration.first_attribute())
      declaration.remove_attribute(first);
    declaration.append_attribute("version").set_value("1.0");
    declaration.append_attribute("encoding").set_value("UTF-8");
  }
  return true;
}

}  // namespace

bool CMarkup::Load(const std::wstring& path) { return Load(path, common::RealFileSystem()); }

bool CMarkup::Load(const std::wstring& path, common::FileSystem& fs) {
  std::string bytes;
  if (!fs.ReadFile(CStrConv::unicode_2_utf8(path), bytes).ok()) {
    doc_.reset();
    return false;
  }
  return Parse(doc_, bytes, pugi::encoding_auto);
}

bool CMarkup::Save(const std::wstring& path, int mode) const {
  return Save(path, common::RealFileSystem(), mode).ok();
}

common::Status CMarkup::Save(const std::wstring& path, common::FileSystem& fs, int mode) const {
  return common::WriteFileAtomically(fs, CStrConv::unicode_2_utf8(path), GetDocUtf8(), mode);
}

bool CMarkup::SetDoc(const std::wstring& text) {
  return SetDocUtf8(CStrConv::unicode_2_utf8(text));
}

bool CMarkup::SetDocUtf8(std::string_view text) { return Parse(doc_, text, pugi::encoding_utf8); }

std::wstring CMarkup::GetDoc() const { return CStrConv::utf8_2_unicode(GetDocUtf8()); }

std::string CMarkup::GetDocUtf8() const {
  if (!doc_.first_child()) return {};
  std::ostringstream out;
  doc_.save(out, "  ", kFormatOptions, pugi::encoding_utf8);
  return out.str();
}
