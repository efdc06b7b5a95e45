#include "common/markup.h"

#include <algorithm>
#include <new>
#include <vector>

#include "common/str_conv.h"

namespace {

// Values must come back exactly as stored: no end-of-line normalisation
// (a CR LF inside a value stays CR LF), and a value of only blanks is kept
// when it is an element's single child. Blanks between elements still go.
constexpr unsigned kParseOptions =
    (pugi::parse_default | pugi::parse_declaration | pugi::parse_ws_pcdata_single) &
    ~pugi::parse_eol;

// The text is written raw; the layout (a line for the declaration, the
// root, each section and each entry) is added as text between elements.
constexpr unsigned kFormatOptions = pugi::format_raw;
constexpr const char* kIndent = "  ";
// The root is level 1, its sections 2, their entries 3: what lies deeper is
// written as it stands, so that a deeply nested element kept from the file
// does not grow by its depth squared at every save.
constexpr int kLaidOutLevels = 2;

bool HoldsOnlyMarkup(pugi::xml_node node) {
  if (!node.first_child()) return false;
  for (pugi::xml_node child : node.children()) {
    if (child.type() == pugi::node_pcdata || child.type() == pugi::node_cdata) return false;
  }
  return true;
}

// Puts each child of `node` (at `level`, 0 the document) on a line of its
// own, indented by its level. Elements with text of their own stay as they are.
void LayOut(pugi::xml_node node, int level) {
  if (level > kLaidOutLevels || !HoldsOnlyMarkup(node)) return;
  std::vector<pugi::xml_node> children(node.children().begin(), node.children().end());
  std::string before = "\n";
  for (int i = 0; i < level; ++i) before += kIndent;
  for (pugi::xml_node child : children) {
    if (level == 0) {
      node.insert_child_after(pugi::node_pcdata, child).set_value("\n");
    } else {
      node.insert_child_before(pugi::node_pcdata, child).set_value(before.c_str());
    }
    if (child.type() == pugi::node_element) LayOut(child, level + 1);
  }
  if (level > 0) {
    node.append_child(pugi::node_pcdata).set_value(before.substr(0, before.size() - 2).c_str());
  }
}

int DepthOf(const pugi::xml_document& doc) {
  struct Deepest : pugi::xml_tree_walker {
    int deepest = 0;
    bool for_each(pugi::xml_node&) override {
      deepest = std::max(deepest, depth() + 1);
      return true;
    }
  } walker;
  const_cast<pugi::xml_document&>(doc).traverse(walker);
  return walker.deepest;
}

bool HasOneRootElement(const pugi::xml_document& doc) {
  int elements = 0;
  for (pugi::xml_node child : doc.children())
    if (child.type() == pugi::node_element) ++elements;
  return elements == 1;
}

// Leaves `doc` empty unless what it parsed is one well-formed document.
bool Checked(pugi::xml_document& doc, const pugi::xml_parse_result& result) {
  if (!result || !HasOneRootElement(doc) || DepthOf(doc) > CMarkup::kMaxDepth) {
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

bool Parse(pugi::xml_document& doc, std::string_view bytes, pugi::xml_encoding encoding) {
  return Checked(doc, doc.load_buffer(bytes.data(), bytes.size(), kParseOptions, encoding));
}

// Collects the output, stopping at the first chunk that does not fit.
class TextWriter final : public pugi::xml_writer {
 public:
  explicit TextWriter(std::string& text) : text_(text) {}
  void write(const void* data, std::size_t size) override {
    if (failed_) return;
    if (text_.size() + size > common::kMaxReadableFileSize) {
      failed_ = true;
      return;
    }
    try {
      text_.append(static_cast<const char*>(data), size);
    } catch (const std::bad_alloc&) {
      failed_ = true;
    }
  }
  bool failed() const { return failed_; }

 private:
  std::string& text_;
  bool failed_ = false;
};

bool PrintLaidOut(const pugi::xml_document& doc, std::string& text) {
  text.clear();
  TextWriter writer(text);
  doc.save(writer, "", kFormatOptions, pugi::encoding_utf8);
  if (writer.failed()) text.clear();
  return !writer.failed();
}

// `doc` with its layout, printed from a copy: the document itself keeps
// only what was read or set.
bool Print(const pugi::xml_document& doc, std::string& text) {
  pugi::xml_document copy;
  copy.reset(doc);
  LayOut(copy, 0);
  return PrintLaidOut(copy, text);
}

// pugixml writes a CR of text content as it is, and a reader that
// normalises line ends turns CR LF into LF. The CRs are swapped for a mark
// that the printed text does not hold yet, which then becomes "&#13;".
// Attributes escape CR already; comments and CDATA cannot, and keep theirs.
std::string UnusedMark(std::string_view printed) {
  for (char32_t mark = 0xE000; mark <= 0xF8FF; ++mark) {
    std::string utf8 = CStrConv::unicode_2_utf8(std::wstring(1, static_cast<wchar_t>(mark)));
    if (printed.find(utf8) == std::string_view::npos) return utf8;
  }
  return {};
}

bool PrintWithEscapedCarriageReturns(const pugi::xml_document& doc, std::string& text) {
  const std::string mark = UnusedMark(text);
  if (mark.empty()) return false;
  pugi::xml_document copy;
  copy.reset(doc);
  struct Marker : pugi::xml_tree_walker {
    const std::string* mark;
    bool for_each(pugi::xml_node& node) override {
      if (node.type() != pugi::node_pcdata) return true;
      std::string value = node.value();
      if (value.find('\r') == std::string::npos) return true;
      std::string marked;
      for (char c : value) {
        if (c == '\r') {
          marked += *mark;
        } else {
          marked += c;
        }
      }
      node.set_value(marked.c_str());
      return true;
    }
  } marker;
  marker.mark = &mark;
  copy.traverse(marker);
  std::string marked;
  if (!Print(copy, marked)) return false;
  std::string escaped;
  try {
    escaped.reserve(marked.size());
    for (std::size_t at = 0; at < marked.size();) {
      if (marked.compare(at, mark.size(), mark) == 0) {
        escaped += "&#13;";
        at += mark.size();
      } else {
        escaped += marked[at++];
      }
    }
  } catch (const std::bad_alloc&) {
    return false;
  }
  if (escaped.size() > common::kMaxReadableFileSize) return false;
  text = std::move(escaped);
  return true;
}

}  // namespace

bool CMarkup::Load(const std::wstring& path) { return Load(path, common::RealFileSystem()); }

bool CMarkup::Load(const std::wstring& path, common::FileSystem& fs) {
  return LoadFrom(path, fs).ok();
}

common::Status CMarkup::LoadFrom(const std::wstring& path, common::FileSystem& fs) {
  const std::string file = CStrConv::unicode_2_utf8(path);
  std::string bytes;
  common::Status read = fs.ReadFile(file, bytes);
  if (!read.ok()) {
    doc_.reset();
    return read;
  }
  const bool parsed = Parse(doc_, bytes, pugi::encoding_auto);
  text_ = {};
  if (!parsed) return common::Status::Corruption(file + " is not a well-formed document");
  return common::Status::Ok();
}

bool CMarkup::Save(const std::wstring& path, int mode) const {
  return Save(path, common::RealFileSystem(), mode).ok();
}

common::Status CMarkup::Save(const std::wstring& path, common::FileSystem& fs, int mode) const {
  std::string text;
  common::Status serialized = Serialize(text);
  if (!serialized.ok()) return serialized;
  return common::WriteFileAtomically(fs, CStrConv::unicode_2_utf8(path), text, mode);
}

bool CMarkup::SetDoc(const std::wstring& text) {
  return SetDocUtf8(CStrConv::unicode_2_utf8(text));
}

bool CMarkup::SetDocUtf8(std::string_view text) {
  const bool parsed = Parse(doc_, text, pugi::encoding_utf8);
  text_ = {};
  return parsed;
}

bool CMarkup::TakeDoc(common::SecretBytes text) {
  doc_.reset();
  text_ = std::move(text);
  // UTF-8 is the parser's own encoding, so it neither converts nor copies.
  const bool parsed = Checked(doc_, doc_.load_buffer_inplace(text_.data(), text_.size(),
                                                             kParseOptions, pugi::encoding_utf8));
  if (!parsed) text_ = {};
  return parsed;
}

std::wstring CMarkup::GetDoc() const { return CStrConv::utf8_2_unicode(GetDocUtf8()); }

std::string CMarkup::GetDocUtf8() const {
  std::string text;
  return Serialize(text).ok() ? text : std::string();
}

common::Status CMarkup::Serialize(std::string& text) const {
  text.clear();
  if (!doc_.first_child()) return common::Status::Ok();
  bool printed = Print(doc_, text);
  if (printed && text.find('\r') != std::string::npos)
    printed = PrintWithEscapedCarriageReturns(doc_, text);
  if (printed) return common::Status::Ok();
  text.clear();
  // Written, a cut text would be taken for the whole document.
  return common::Status::IoError("the document could not be written out whole");
}
