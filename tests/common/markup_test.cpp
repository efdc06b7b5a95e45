#include "common/markup.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <optional>
#include <sstream>
#include <vector>

#include "common/common_func.h"
#include "common/str_conv.h"
#include "support/fault_file_system.h"
#include "support/test_environment.h"

namespace {

namespace fs = std::filesystem;
using qlm_test::ReadFileText;
using qlm_test::WriteFileText;

// The CR LF line ends are deliberate input: the layout test below expects plain LF, so whitespace
// between elements is not carried over.
const wchar_t kNewDocument[] =
    L"<?xml version=\"1.0\" encoding=\"UTF-8\" ?>\r\n<Settings>\r\n</Settings>";

std::wstring Wide(const fs::path& path) { return CStrConv::utf8_2_unicode(path.string()); }

// The entry's value, or nullopt when FindEntry does not find it.
std::optional<std::wstring> Entry(const CMarkup& doc, const std::wstring& section,
                                  const std::wstring& key) {
  std::wstring value;
  if (!CommonFunc::FindEntry(doc, section, key, value)) return std::nullopt;
  return value;
}

class MarkupTest : public ::testing::Test {
 protected:
  qlm_test::TestEnvironment env_;
  fs::path file_ = env_.dataDir() / "Setting.xml";
};

// The name serves as the entry's key and as the trace label. It must be unique in the table,
// because SetEntry replaces an entry of the same name.
struct Value {
  const char* name;
  std::wstring text;
};

// The values break a simple XML writer or reader in different ways: text of blanks alone is
// dropped by pugixml's default parsing, a raw CR is normalised to LF, "]]>" ends a CDATA section,
// and \x01 is not a legal XML 1.0 character.
const Value kValues[] = {
    {"empty", L""},
    {"one space", L" "},
    {"spaces only", L"   "},
    {"tabs and spaces", L"\t \t"},
    {"new line only", L"\n"},
    {"CR LF only", L"\r\n"},
    {"lone CR", L"a\rb"},
    {"lines", L"first\nsecond\n"},
    {"CR LF lines", L"first\r\nsecond\r\n"},
    {"surrounding blanks", L"  padded value  "},
    {"markup characters", L"<a href=\"x\">&amp;</a> ' \""},
    {"cdata end", L"]]>"},
    {"chinese", L"\u4e2d\u6587\u8bbe\u7f6e"},
    {"beyond the basic plane", L"\U0001F600\U00020000"},
    {"control character", L"a\x01z"},
    {"rectangle", L"10,20,300,400"},
};

TEST_F(MarkupTest, EveryValueRoundTripsExactlyThroughTheFile) {
  CMarkup doc;
  ASSERT_TRUE(doc.SetDoc(kNewDocument));
  for (const Value& v : kValues)
    ASSERT_TRUE(
        CommonFunc::SetEntry(doc, L"Application", CStrConv::utf8_2_unicode(v.name), v.text));
  ASSERT_TRUE(doc.Save(Wide(file_)));

  // Twice through the file: a second save must not drift (whitespace growing, CR lost).
  for (int round = 0; round < 2; ++round) {
    // A new object for each round, so the values can only come from the file.
    CMarkup loaded;
    ASSERT_TRUE(loaded.Load(Wide(file_)));
    for (const Value& v : kValues) {
      SCOPED_TRACE(std::string(v.name) + " round " + std::to_string(round));
      EXPECT_EQ(Entry(loaded, L"Application", CStrConv::utf8_2_unicode(v.name)), v.text);
    }
    ASSERT_TRUE(loaded.Save(Wide(file_)));
  }
}

TEST_F(MarkupTest, EveryValueRoundTripsThroughTheDocumentText) {
  CMarkup doc;
  ASSERT_TRUE(doc.SetDoc(kNewDocument));
  for (const Value& v : kValues)
    ASSERT_TRUE(CommonFunc::SetEntry(doc, L"User", CStrConv::utf8_2_unicode(v.name), v.text));
  CMarkup copy;
  ASSERT_TRUE(copy.SetDoc(doc.GetDoc()));
  for (const Value& v : kValues) {
    SCOPED_TRACE(v.name);
    EXPECT_EQ(Entry(copy, L"User", CStrConv::utf8_2_unicode(v.name)), v.text);
  }
  // Comparing the whole text also catches changes in layout or order that the lookups above would
  // miss.
  EXPECT_EQ(copy.GetDocUtf8(), doc.GetDocUtf8());
}

TEST_F(MarkupTest, NewDocumentGetsReadableLayout) {
  CMarkup doc;
  ASSERT_TRUE(doc.SetDoc(kNewDocument));
  // The failed lookup must leave no trace: an Application section or entry made by it could show
  // up in the exact text below.
  EXPECT_EQ(Entry(doc, L"Application", L"KSAutoStart"), std::nullopt);
  ASSERT_TRUE(CommonFunc::SetEntry(doc, L"Application", L"KSAutoStart", L"1"));
  EXPECT_EQ(doc.GetDocUtf8(),
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
            "<Settings>\n"
            "  <Application>\n"
            "    <Entry name=\"KSAutoStart\">1</Entry>\n"
            "  </Application>\n"
            "</Settings>\n");
}

TEST_F(MarkupTest, SetEntryReplacesOnlyTheExactName) {
  CMarkup doc;
  // No SetDoc comes first: in an empty document SetEntry makes the Settings root and the section
  // itself.
  ASSERT_TRUE(CommonFunc::SetEntry(doc, L"Application", L"Key", L"first"));
  ASSERT_TRUE(CommonFunc::SetEntry(doc, L"Application", L"key", L"lower"));
  ASSERT_TRUE(CommonFunc::SetEntry(doc, L"Application", L"Key", L"second"));
  ASSERT_TRUE(CommonFunc::SetEntry(doc, L"User", L"Key", L"user"));

  EXPECT_EQ(Entry(doc, L"Application", L"Key"), L"second");
  EXPECT_EQ(Entry(doc, L"Application", L"key"), L"lower");
  EXPECT_EQ(Entry(doc, L"User", L"Key"), L"user");
  EXPECT_EQ(Entry(doc, L"Application", L"KEY"), std::nullopt);
  EXPECT_EQ(Entry(doc, L"Other", L"Key"), std::nullopt);

  // A stale duplicate could hide behind a lookup that returns the right value, so the nodes are
  // counted. "Key" was written twice and must exist once; "key" differs in case and is not
  // counted.
  int entries = 0;
  for (pugi::xml_node entry : doc.Document().child("Settings").child("Application").children())
    entries += std::string(entry.attribute("name").value()) == "Key";
  EXPECT_EQ(entries, 1);
}

TEST_F(MarkupTest, EntryWithMarkupInsideIsReplacedByPlainText) {
  CMarkup doc;
  // The entry has three children: the text "a", the element b and the text "c". Replacing just the
  // first text would leave the other two behind.
  ASSERT_TRUE(doc.SetDocUtf8(
      "<Settings><Application><Entry name=\"K\">a<b/>c</Entry></Application></Settings>"));
  ASSERT_TRUE(CommonFunc::SetEntry(doc, L"Application", L"K", L"plain"));
  EXPECT_EQ(Entry(doc, L"Application", L"K"), L"plain");
  EXPECT_EQ(doc.GetDocUtf8().find("<b"), std::string::npos);
}

TEST_F(MarkupTest, UnknownContentSurvivesASave) {
  // Four things here are foreign to the change made below: the version attribute, the KSRetired
  // entry, the Plugin section and the CR LF line ends. The first three must still be there after
  // the save.
  WriteFileText(file_,
                "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n"
                "<Settings version=\"3\">\r\n"
                "  <Application>\r\n"
                "    <Entry name=\"KSRetired\">kept</Entry>\r\n"
                "    <Entry name=\"KSAutoStart\">0</Entry>\r\n"
                "  </Application>\r\n"
                "  <Plugin><Entry name=\"X\">y</Entry></Plugin>\r\n"
                "</Settings>\r\n");
  CMarkup doc;
  ASSERT_TRUE(doc.Load(Wide(file_)));
  ASSERT_TRUE(CommonFunc::SetEntry(doc, L"Application", L"KSAutoStart", L"1"));
  ASSERT_TRUE(doc.Save(Wide(file_)));

  CMarkup again;
  ASSERT_TRUE(again.Load(Wide(file_)));
  EXPECT_EQ(Entry(again, L"Application", L"KSRetired"), L"kept");
  EXPECT_EQ(Entry(again, L"Application", L"KSAutoStart"), L"1");
  EXPECT_EQ(Entry(again, L"Plugin", L"X"), L"y");
  EXPECT_STREQ(again.Document().child("Settings").attribute("version").value(), "3");
}

// Some of these are more than syntax errors: "<a/><b/>" has two roots and a lone declaration has
// none, which a parser that accepts fragments would let through.
TEST_F(MarkupTest, MalformedTextIsRefusedAndLeavesAnEmptyDocument) {
  const char* texts[] = {
      "",
      "   ",
      "not xml at all",
      "<Settings>",
      "<Settings></Setting>",
      "<a/><b/>",
      "<Settings><Entry name=\"x>v</Entry></Settings>",
      "<Settings>\x01</Settings>\xFF<",
      "<?xml version=\"1.0\"?>",
  };
  for (const char* text : texts) {
    SCOPED_TRACE(text);
    CMarkup doc;
    // Starts from a valid document, so the checks below prove that a refused text also drops the
    // old content and does not leave it in place.
    ASSERT_TRUE(doc.SetDocUtf8("<Settings><Application/></Settings>"));
    EXPECT_FALSE(doc.SetDocUtf8(text));
    EXPECT_FALSE(doc.Document().first_child());
    EXPECT_EQ(doc.GetDoc(), L"");

    WriteFileText(file_, text);
    CMarkup fromFile;
    EXPECT_FALSE(fromFile.Load(Wide(file_)));
    EXPECT_FALSE(fromFile.Document().first_child());
  }
}

TEST_F(MarkupTest, MissingOrUnreadableFileLoadsNothing) {
  CMarkup doc;
  EXPECT_FALSE(doc.Load(Wide(env_.dataDir() / "absent.xml")));

  WriteFileText(file_, "<Settings/>");
  // The file exists and is valid, so the injected read error is the only reason for this load to
  // fail.
  qlm_test::FaultFileSystem faulty;
  faulty.Fail(qlm_test::FsOp::kRead, EIO);
  EXPECT_FALSE(doc.Load(Wide(file_), faulty));
  EXPECT_FALSE(doc.Document().first_child());
}

TEST_F(MarkupTest, SaveGoesThroughTheSeamAndKeepsTheOldFileOnFailure) {
  WriteFileText(file_, "<Settings/>");
  CMarkup doc;
  ASSERT_TRUE(CommonFunc::SetEntry(doc, L"Application", L"K", L"v"));
  qlm_test::FaultFileSystem faulty;
  faulty.Fail(qlm_test::FsOp::kWrite, ENOSPC);
  // The caller gets the cause, ENOSPC as kNoSpace, and not just a failure. The old text can
  // survive only if the new one is not written straight over it.
  EXPECT_EQ(doc.Save(Wide(file_), faulty).code(), common::StatusCode::kNoSpace);
  EXPECT_EQ(ReadFileText(file_), "<Settings/>");
}

TEST_F(MarkupTest, UnicodePathsAndUtf16FilesWork) {
  fs::path unicodeFile = env_.dataDir() / "\xE8\xAE\xBE\xE7\xBD\xAE.xml";
  CMarkup doc;
  ASSERT_TRUE(CommonFunc::SetEntry(doc, L"User", L"K", L"\u00e9"));
  ASSERT_TRUE(doc.Save(Wide(unicodeFile)));
  EXPECT_TRUE(CommonFunc::FileExists(Wide(unicodeFile)));

  // A UTF-16 file with its byte-order mark, as other tools write.
  std::u16string text = u"\xFEFF<Settings><User><Entry name=\"K\">\u00e9</Entry></User></Settings>";
  // A char16_t takes two bytes, hence the doubled length. The bytes are in the machine's own
  // order, and the mark at the front tells the reader which order that is.
  WriteFileText(file_, std::string(reinterpret_cast<const char*>(text.data()), text.size() * 2));
  CMarkup utf16;
  ASSERT_TRUE(utf16.Load(Wide(file_)));
  EXPECT_EQ(Entry(utf16, L"User", L"K"), L"\u00e9");
}

TEST_F(MarkupTest, EntriesGoOnlyIntoASettingsDocument) {
  CMarkup foreign;
  // The root has an Application child, so the root's name alone must cause the refusal.
  ASSERT_TRUE(foreign.SetDocUtf8("<Other><Application/></Other>"));
  std::wstring value;
  EXPECT_FALSE(CommonFunc::SetEntry(foreign, L"Application", L"K", L"v"));
  EXPECT_FALSE(CommonFunc::FindEntry(foreign, L"Application", L"K", value));

  CMarkup doc;
  // A section becomes an element name, so it has to be a valid XML name: not empty, no blank,
  // slash or angle bracket, and no digit at the start.
  for (const wchar_t* section : {L"", L"a b", L"1st", L"x/y", L"<x>"}) {
    EXPECT_FALSE(CommonFunc::SetEntry(doc, section, L"K", L"v"))
        << CStrConv::unicode_2_utf8(section);
  }
  EXPECT_FALSE(CommonFunc::SetEntry(doc, L"Application", L"", L"v"));
}

TEST_F(MarkupTest, FileExistsOnlyForFiles) {
  WriteFileText(file_, "x");
  EXPECT_TRUE(CommonFunc::FileExists(Wide(file_)));
  EXPECT_FALSE(CommonFunc::FileExists(Wide(env_.dataDir())));
  EXPECT_FALSE(CommonFunc::FileExists(Wide(env_.dataDir() / "absent")));
}

}  // namespace

namespace {

// What a reader that normalises line ends, as XML 1.0 asks, gets back.
std::string ConformingRead(const std::string& text) {
  // parse_default turns a raw CR LF or CR into LF but still expands &#13; to a real CR, so a value
  // keeps its CR here only if it was written as a reference. The result is copied into a string
  // before doc frees its text.
  pugi::xml_document doc;
  EXPECT_TRUE(doc.load_string(text.c_str(), pugi::parse_default));
  return doc.document_element().child("Application").child("Entry").text().get();
}

TEST(MarkupCarriageReturnTest, ACarriageReturnComesBackExactlyFromAConformingReader) {
  struct Case {
    const char* name;
    std::wstring value;
  };
  // The last case holds private-use characters around a CR. A serializer that uses such characters
  // as temporary marks must still give them back unchanged.
  const Case cases[] = {
      {"LineEndsOfBothKinds", L"a\r\nb\rc\nd"},
      {"OnlyCarriageReturns", L"\r\r"},
      {"ValueHoldingTheMarkCharacters", L"\uE000\r\uE001"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CMarkup doc;
    ASSERT_TRUE(CommonFunc::SetEntry(doc, L"Application", L"K", c.value));
    std::string text;
    ASSERT_TRUE(doc.Serialize(text).ok());
    // A raw CR anywhere in the output would reach a conforming reader as LF.
    EXPECT_EQ(text.find('\r'), std::string::npos) << text;
    EXPECT_EQ(CStrConv::utf8_2_unicode(ConformingRead(text)), c.value);
    CMarkup reread;
    ASSERT_TRUE(reread.SetDocUtf8(text));
    EXPECT_EQ(Entry(reread, L"Application", L"K"), c.value);
  }
}

TEST(MarkupCarriageReturnTest, CdataKeepsItsOwnCarriageReturns) {
  CMarkup doc;
  // The same character needs two treatments. In element text CR is written as &#13;, but CDATA
  // does not expand references, so there it would read back as five literal characters and the CR
  // must stay raw.
  ASSERT_TRUE(
      doc.SetDocUtf8("<Settings><Application><Entry name=\"K\">v\r</Entry>"
                     "<Other><![CDATA[c\r\nd]]></Other></Application></Settings>"));
  std::string text;
  ASSERT_TRUE(doc.Serialize(text).ok());
  EXPECT_NE(text.find("<![CDATA[c\r\nd]]>"), std::string::npos) << text;
  EXPECT_NE(text.find(">v&#13;</Entry>"), std::string::npos) << text;
}

TEST_F(MarkupTest, ADocumentTooLargeToReadBackIsNeitherSerializedNorSaved) {
  struct Case {
    const char* name;
    std::wstring value;
  };
  const Case cases[] = {
      {"plain text over the limit", std::wstring(common::kMaxReadableFileSize, L'x')},
      // A quarter of the limit as it stands, but five bytes each once written "&#13;".
      {"carriage returns over the limit only once escaped",
       std::wstring(common::kMaxReadableFileSize / 4, L'\r')},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    WriteFileText(file_, "<Settings/>");
    CMarkup doc;
    ASSERT_TRUE(CommonFunc::SetEntry(doc, L"Application", L"K", c.value));
    std::string text = "stale";
    EXPECT_FALSE(doc.Serialize(text).ok());
    EXPECT_TRUE(text.empty());
    EXPECT_FALSE(doc.Save(Wide(file_), common::RealFileSystem()).ok());
    EXPECT_EQ(ReadFileText(file_), "<Settings/>");
    EXPECT_EQ(std::distance(fs::directory_iterator(file_.parent_path()), fs::directory_iterator()),
              1)
        << "no temporary file either";
  }
}

}  // namespace

namespace {

// Settings and Application add two levels of their own: Nested(2) is four elements deep.
std::string Nested(int depth) {
  std::string text = "<Settings><Application><Entry name=\"K\">v</Entry>";
  for (int i = 0; i < depth; ++i) text += "<Deep a=\"" + std::to_string(i) + "\">";
  for (int i = 0; i < depth; ++i) text += "</Deep>";
  return text + "</Application></Settings>";
}

TEST_F(MarkupTest, DeeplyNestedUnknownContentKeepsItsSizeAcrossSaves) {
  // Nested adds two levels, so this document is kMaxDepth - 1 elements deep, just inside the
  // limit.
  WriteFileText(file_, Nested(CMarkup::kMaxDepth - 3));
  const auto original = fs::file_size(file_);
  for (int save = 0; save < 3; ++save) {
    CMarkup doc;
    ASSERT_TRUE(doc.Load(Wide(file_)));
    ASSERT_TRUE(CommonFunc::SetEntry(doc, L"Application", L"K", std::to_wstring(save)));
    ASSERT_TRUE(doc.Save(Wide(file_)));
    // The declaration and a line per entry come in; the nesting itself adds nothing.
    EXPECT_LT(fs::file_size(file_), original + 128) << "save " << save;
  }
  CMarkup doc;
  ASSERT_TRUE(doc.Load(Wide(file_)));
  EXPECT_EQ(Entry(doc, L"Application", L"K"), L"2");
}

TEST_F(MarkupTest, ADocumentNestedBeyondTheLimitIsRefused) {
  CMarkup doc;
  EXPECT_TRUE(doc.SetDocUtf8(Nested(CMarkup::kMaxDepth - 3)));
  EXPECT_FALSE(doc.SetDocUtf8(Nested(CMarkup::kMaxDepth)));
  // The document accepted just before must be gone too.
  EXPECT_FALSE(doc.Document().first_child());
  WriteFileText(file_, Nested(10000));
  // LoadFrom gives the reason where Load is used here for success alone: too much nesting counts
  // as corrupt content, not as a read error.
  EXPECT_EQ(doc.LoadFrom(Wide(file_), common::RealFileSystem()).code(),
            common::StatusCode::kCorruption);
}

}  // namespace

namespace {

// The layout as it was first written: the document copied, the line ends
// and indents put in as text nodes, and the copy printed raw. The printer
// must give these bytes without the copy.
void LayOutCopy(pugi::xml_node node, int level) {
  auto onlyMarkup = [](pugi::xml_node parent) {
    if (!parent.first_child()) return false;
    for (pugi::xml_node child : parent.children())
      if (child.type() == pugi::node_pcdata || child.type() == pugi::node_cdata) return false;
    return true;
  };
  if (level > 2 || !onlyMarkup(node)) return;
  std::vector<pugi::xml_node> children(node.children().begin(), node.children().end());
  std::string before = "\n" + std::string(static_cast<std::size_t>(level) * 2, ' ');
  for (pugi::xml_node child : children) {
    if (level == 0) {
      node.insert_child_after(pugi::node_pcdata, child).set_value("\n");
    } else {
      node.insert_child_before(pugi::node_pcdata, child).set_value(before.c_str());
    }
    if (child.type() == pugi::node_element) LayOutCopy(child, level + 1);
  }
  if (level > 0)
    node.append_child(pugi::node_pcdata).set_value(before.substr(0, before.size() - 2).c_str());
}

std::string PrintedFromALaidOutCopy(const CMarkup& doc) {
  pugi::xml_document copy;
  copy.reset(doc.Document());
  LayOutCopy(copy, 0);
  std::ostringstream out;
  copy.save(out, "", pugi::format_raw, pugi::encoding_utf8);
  return out.str();
}

TEST(MarkupLayoutTest, PrintsWhatALaidOutCopyPrints) {
  const char* const documents[] = {
      "<?xml version=\"1.0\"?><Settings><Application><Entry name=\"A\">1</Entry>"
      "<Entry name=\"B\"/></Application></Settings>",
      // No declaration: one is written, as the library's own save does.
      "<Settings><Application><Entry name=\"A\">1</Entry></Application></Settings>",
      "<Settings/>",
      "<Settings><Application/></Settings>",
      "<Settings>text<Application><Entry name=\"A\">1</Entry></Application></Settings>",
      "<Settings><Application>loose <Entry name=\"A\">1</Entry></Application></Settings>",
      "<Settings v=\"1 &amp; &quot;2&quot;\"><Application a=\"x\"><Entry name=\"A\">1</Entry>"
      "</Application><Other b=\"&#13;\"><Deep><Deeper c=\"d\">e</Deeper></Deep></Other>"
      "</Settings>",
      "<Settings><Application><Entry name=\"A\" extra=\"y\">a<b/>c<![CDATA[<x>]]></Entry>"
      "<Entry name=\"A\">second</Entry></Application><Empty>  </Empty></Settings>",
      "<Settings><Application><![CDATA[only cdata]]></Application></Settings>",
      "<Settings><Application><Entry name=\"&lt;&amp;&gt;\">&lt;&amp;&gt;&#1;\t\n</Entry>"
      "</Application></Settings>",
  };
  for (const char* text : documents) {
    SCOPED_TRACE(text);
    CMarkup doc;
    ASSERT_TRUE(doc.SetDocUtf8(text));
    std::string printed;
    ASSERT_TRUE(doc.Serialize(printed).ok());
    EXPECT_EQ(printed, PrintedFromALaidOutCopy(doc));
  }
}

TEST(MarkupLayoutTest, SpansLocateTheEntriesOfALaidOutSection) {
  CMarkup doc;
  ASSERT_TRUE(doc.SetDocUtf8(
      "<Settings><Other><Entry name=\"A\">other</Entry></Other><Application>"
      "<Entry name=\"A\">1 &amp; 2</Entry><Entry name=\"B\"/><Entry name=\"C\">c</Entry>"
      "</Application></Settings>"));
  pugi::xml_node section = doc.Document().child("Settings").child("Application");
  const std::vector<pugi::xml_node> nodes = {section.last_child(), section.first_child()};
  std::string text;
  std::vector<CMarkup::Span> spans;
  ASSERT_TRUE(doc.Serialize(text, nodes, spans).ok());
  ASSERT_EQ(spans.size(), 2u);
  EXPECT_EQ(text.substr(spans[0].begin, spans[0].end - spans[0].begin),
            "<Entry name=\"C\">c</Entry>");
  EXPECT_EQ(text.substr(spans[1].begin, spans[1].end - spans[1].begin),
            "<Entry name=\"A\">1 &amp; 2</Entry>");

  struct Case {
    const char* name;
    const char* text;
  };
  // Nothing lines up: an entry printed inside a section that keeps its own
  // text, or a CR escaped somewhere.
  const Case unaligned[] = {
      {"section with text",
       "<Settings><Application>t<Entry name=\"A\">1</Entry></Application>"
       "</Settings>"},
      {"escaped CR",
       "<Settings><Application><Entry name=\"A\">1&#13;</Entry></Application>"
       "</Settings>"},
  };
  for (const Case& c : unaligned) {
    SCOPED_TRACE(c.name);
    CMarkup other;
    ASSERT_TRUE(other.SetDocUtf8(c.text));
    const pugi::xml_node entry =
        other.Document().child("Settings").child("Application").child("Entry");
    ASSERT_TRUE(other.Serialize(text, std::span(&entry, 1), spans).ok());
    EXPECT_TRUE(spans.empty());
    EXPECT_FALSE(text.empty());
  }
}

}  // namespace
