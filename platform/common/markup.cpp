#include "common/markup.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <string_view>
#include <unordered_map>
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

// Prints the document with its layout: each child of the document, of the
// root and of a section on a line of its own, indented by its level; an
// element with text of its own, and whatever lies deeper, as it stands. The
// layout goes between what pugixml prints, so the document is neither
// copied nor changed.
class LaidOutPrinter {
 public:
  LaidOutPrinter(TextWriter& writer, std::string& text,
                 const std::unordered_map<const void*, std::size_t>& tracked,
                 std::vector<CMarkup::Span>& spans)
      : writer_(writer), text_(text), tracked_(tracked), spans_(spans) {}

  void Document(const pugi::xml_document& doc) {
    // As pugixml's own save: a document without a declaration gets one.
    if (!HasDeclaration(doc)) Write("<?xml version=\"1.0\"?>");
    if (!HoldsOnlyMarkup(doc)) {
      for (pugi::xml_node child : doc.children()) Raw(child);
      return;
    }
    for (pugi::xml_node child : doc.children()) {
      Node(child, 1);
      Write("\n");
    }
  }

 private:
  static bool HasDeclaration(const pugi::xml_document& doc) {
    for (pugi::xml_node child : doc.children()) {
      if (child.type() == pugi::node_declaration) return true;
      if (child.type() == pugi::node_element) return false;
    }
    return false;
  }

  // `node` at `level`: the root is 1, its sections 2.
  void Node(pugi::xml_node node, int level) {
    const std::size_t begin = text_.size();
    if (node.type() == pugi::node_element && level <= kLaidOutLevels && HoldsOnlyMarkup(node)) {
      OpenTag(node);
      for (pugi::xml_node child : node.children()) {
        Write("\n");
        for (int i = 0; i < level; ++i) Write(kIndent);
        Node(child, level + 1);
      }
      Write("\n");
      for (int i = 1; i < level; ++i) Write(kIndent);
      Write("</");
      Write(node.name());
      Write(">");
    } else {
      Raw(node);
    }
    if (tracked_.empty()) return;
    auto found = tracked_.find(node.internal_object());
    if (found != tracked_.end()) spans_[found->second] = {begin, text_.size()};
  }

  // The start tag as pugixml prints it: printed from a copy of the element
  // whose one child, an empty text, prints nothing before the end tag.
  void OpenTag(pugi::xml_node element) {
    if (!element.first_attribute() && *element.name() != '\0') {
      Write("<");
      Write(element.name());
      Write(">");
      return;
    }
    pugi::xml_document scratch;
    pugi::xml_node copy = scratch.append_child(element.name());
    for (pugi::xml_attribute attribute : element.attributes()) copy.append_copy(attribute);
    copy.append_child(pugi::node_pcdata);
    std::string printed;
    TextWriter writer(printed);
    copy.print(writer, "", kFormatOptions, pugi::encoding_utf8);
    const std::size_t endTag = std::strlen(element.name()) + 3;
    if (printed.size() >= endTag) printed.resize(printed.size() - endTag);
    Write(printed);
  }

  void Raw(pugi::xml_node node) { node.print(writer_, "", kFormatOptions, pugi::encoding_utf8); }
  void Write(std::string_view part) { writer_.write(part.data(), part.size()); }

  TextWriter& writer_;
  const std::string& text_;
  const std::unordered_map<const void*, std::size_t>& tracked_;
  std::vector<CMarkup::Span>& spans_;
};

// `doc` with its layout; `spans` gets where each node of `tracked` lies in
// the text, for those printed on a line of their own.
bool Print(const pugi::xml_document& doc, std::string& text,
           const std::unordered_map<const void*, std::size_t>& tracked,
           std::vector<CMarkup::Span>& spans) {
  text.clear();
  TextWriter writer(text);
  LaidOutPrinter(writer, text, tracked, spans).Document(doc);
  if (writer.failed()) text.clear();
  return !writer.failed();
}

bool Print(const pugi::xml_document& doc, std::string& text) {
  const std::unordered_map<const void*, std::size_t> none;
  std::vector<CMarkup::Span> spans;
  return Print(doc, text, none, spans);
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
  return LoadBytes(bytes, file);
}

common::Status CMarkup::LoadBytes(std::string_view bytes, const std::string& file) {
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
  std::vector<Span> spans;
  return Serialize(text, {}, spans);
}

common::Status CMarkup::Serialize(std::string& text, std::span<const pugi::xml_node> nodes,
                                  std::vector<Span>& spans) const {
  text.clear();
  spans.clear();
  if (!doc_.first_child()) return common::Status::Ok();
  std::unordered_map<const void*, std::size_t> tracked;
  tracked.reserve(nodes.size());
  for (std::size_t i = 0; i < nodes.size(); ++i) tracked.emplace(nodes[i].internal_object(), i);
  constexpr std::size_t kNotPrinted = std::string::npos;
  spans.assign(nodes.size(), Span{kNotPrinted, kNotPrinted});
  bool printed = Print(doc_, text, tracked, spans);
  if (printed && text.find('\r') != std::string::npos) {
    // The escaped text no longer lines up with the spans.
    spans.clear();
    printed = PrintWithEscapedCarriageReturns(doc_, text);
  }
  const bool allFound = std::none_of(spans.begin(), spans.end(),
                                     [](const Span& span) { return span.begin == kNotPrinted; });
  if (!printed || !allFound) spans.clear();
  if (printed) return common::Status::Ok();
  text.clear();
  // Written, a cut text would be taken for the whole document.
  return common::Status::IoError("the document could not be written out whole");
}
