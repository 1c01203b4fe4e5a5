/*
 * Checks the XML tokenizer and the tree built from its tokens, by comparing a one-line dump of the
 * parsed tree with an expected string. The Parse helper reads a plain text twice, from memory and
 * through a character source, and requires equal trees, so a case that goes through it covers both
 * readers. Further tests pin down the limits on depth and element count, the charge for reading,
 * compressed documents, and lookup of files by name. Tests that need files write them into a
 * sandbox and rescan it before opening them.
 */
#include "xml/xmlnode.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "core/littleendian.h"
#include "core/runcharge.h"
#include "file/file.h"
#include "file/flatfilewriter.h"
#include "support/filesandbox.h"
#include "support/xmldump.h"
#include "xml/getchar.h"
#include "xml/xmltoken.h"
#include "xml/zxml.h"

namespace {

// The tree of a text read a byte at a time through a character source.
std::string ParseBytewise(const std::string& text) {
  TGetCharString source(text.data(), text.size());
  TXmlNode root;
  root.Parse(&source);
  return DumpXmlTree(root);
}

// The tree of a text in memory, which must be the same as read a byte at a time.
std::string Parse(const std::string& text) {
  TXmlNode root;
  root.ParseString(text.data(), text.size());
  const std::string tree = DumpXmlTree(root);
  // Compressed bytes are parsed from memory only, so the comparison is left to plain text. It is
  // an EXPECT, so after a mismatch the in-memory tree is still returned and the caller's own check
  // still runs.
  if (!hmIsZxml(text.data(), text.size())) {
    EXPECT_EQ(tree, ParseBytewise(text)) << text;
  }
  return tree;
}

// Lists the tokens of a text, marking a quoted one with "q:" and one with decoded entities with
// "e:", so that a single string comparison covers the token and both its flags.
std::vector<std::string> Tokens(const std::string& text) {
  TGetCharString source(text.data(), text.size());
  std::vector<std::string> tokens;
  for (;;) {
    // Fresh variables in every round keep one token's flags from showing up in the prefix of the
    // next.
    bool quoted = false, escaped = false;
    int length = 0;
    const str token = hmGetToken(&source, quoted, escaped, length);
    // An empty quoted token also has length 0, so the length alone would end the list at the first
    // "" in the text.
    if (length == 0 && !quoted) return tokens;
    tokens.push_back(std::string(quoted ? "q:" : "") + (escaped ? "e:" : "") + token.c_str());
  }
}

TEST(XmlTokenTest, SplitsTagsTextAndQuotes) {
  // A slash in front of a name stays part of the token ("/a"), while one before '>' is a token of
  // its own, as in the next case.
  EXPECT_EQ(Tokens("<a b=\"x y\">t</a>"),
            (std::vector<std::string>{"<", "a", "b", "=", "q:x y", ">", "t", "<", "/a", ">"}));
  EXPECT_EQ(Tokens("<name/>"), (std::vector<std::string>{"<", "name", "/", ">"}));
  EXPECT_EQ(Tokens("  a\t\r\nb  "), (std::vector<std::string>{"a", "b"}));
  EXPECT_EQ(Tokens("\"<=>\" \"\""), (std::vector<std::string>{"q:<=>", "q:"}));
  EXPECT_EQ(Tokens("&lt;b&gt;"), (std::vector<std::string>{"e:<b>"}));
  EXPECT_EQ(Tokens("caf\xC3\xA9<"), (std::vector<std::string>{"caf\xC3\xA9", "<"}));
}

TEST(XmlTokenTest, EntityDecoding) {
  // The flag tells whether the text began with a decoded entity: "a&amp;b" is decoded but starts
  // with a plain letter, so it expects false.
  const struct {
    const char* in;
    const char* out;
    bool atStart;
  } cases[] = {
      {"a&amp;b", "a&b", false},
      {"&lt;&gt;&quot;&apos;", "<>\"'", true},
      {"&#65;", "A", true},
      {"&#x41;&#X42;", "AB", true},
      {"&#233;", "\xE9", true},
      {"&#321;", "A", true},  // 321 modulo 256
      {"&#xe9;", "\xE9", true},
      {"x&#65", "x&#65", false},
      {"&AMP; &foo;", "&AMP; &foo;", false},
      {"ab&#0;cd", "ab", false},
      {"&", "&", false},
  };
  for (const auto& c : cases) {
    str text(c.in);
    // The length goes in as the size of the raw text and must come back as that of the decoded
    // one: for "ab&#0;cd" 8 goes in and 2 comes back, as the decoded zero ends the text.
    int length = static_cast<int>(text.length());
    bool atStart = false;
    removeXMLEscapeChars(text, length, atStart);
    EXPECT_STREQ(text.c_str(), c.out) << c.in;
    EXPECT_EQ(length, static_cast<int>(std::strlen(c.out))) << c.in;
    EXPECT_EQ(atStart, c.atStart) << c.in;
  }
}

TEST(XmlTokenTest, CutOffUtf8StaysInsideTheInput) {
  // No terminator behind the bytes: a read past them would be caught by the address sanitizer.
  const std::vector<char> bytes = {'<', 'a', '>', 'x', '\xF0', '\x9F'};
  TXmlNode root;
  root.ParseString(bytes.data(), bytes.size());
  // Stops the test here on a null child, because the next line dereferences it.
  ASSERT_NE(root.GetChild("a"), nullptr);
  // The lead byte F0 announces four bytes and only two are there; both must be kept as they are.
  EXPECT_STREQ(root.GetChild("a")->GetContent().c_str(), "x\xF0\x9F");
}

TEST(XmlNodeTest, ParsesTheForgivingDialect) {
  // In the dumps braces hold an element's text, brackets an attribute, and parentheses the
  // children in document order. "(q)" marks a value in double quotes; single quotes do not quote,
  // so they stay in the value as in [name='x'].
  const struct {
    const char* what;
    const char* xml;
    const char* tree;
  } cases[] = {
      {"attributes", "<root><item name=\"a b\" size=3/><item name='x'/></root>",
       "(root(item[name=a b(q)][size=3]item[name='x']))"},
      {"text joined by blanks", "<t>Hello   <b>bold</b>world</t>", "(t{Hello world}(b{bold}))"},
      {"entities in text", "<e>&lt;p&gt; &#65;&amp;&unknown;</e>", "(e{<p> A&&unknown;})"},
      {"declaration", "<?xml version=\"1.0\"?><doc/>", "(?xml[version=1.0(q)]doc)"},
      {"any closing tag closes", "<a><b></c>tail</a>after", "{after}(a{tail}(b))"},
      {"quotes, equals and line breaks in text", "<q>say \"a  b\"\n x=y</q>", "(q{say a  b x = y})"},
      {"comments and doctypes", "<!-- note --><!DOCTYPE html><!--x--><y/>", "(!--!DOCTYPE!--x--y)"},
      {"a name without a value is replaced", "<n flag other=\"1\"/>", "(n[other=1(q)])"},
      {"quoted specials stay in values", "<a v=\">\" w=\"=\"/>", "(a[v=>(q)][w==(q)])"},
      {"empty quoted value", "<a v=\"\"/>", "(a[v=(q)])"},
      {"tag cut off by the end", "<root><open a=\"1\"", "(root(open[a=1(q)]))"},
      {"unclosed elements keep their content", "<a>x<b>y", "(a{x}(b{y}))"},
      {"blank before />", "<a x=\"1\" /><b/>", "(a[x=1(q)]b)"},
      {"empty quoted text is not the end", "<a>say \"\" twice</a><b/>", "(a{say twice}b)"},
      {"a reference to 0 is not the end", "<a>&#0; x</a><b/>", "(a{x}b)"},
      {"empty values are not the end", "<a v=&#0; w=\"\"/><b/>", "(a[v=][w=(q)]b)"},
      {"an empty quoted name is not the end", "<a \"\" w=\"1\"/><b/>", "(a[w=1(q)]b)"},
  };
  for (const auto& c : cases) EXPECT_EQ(Parse(c.xml), c.tree) << c.what;
}

// An element is closed by a tag read to its '>': a closing tag of any name, or its own "/>". One the end
// of the text cuts off, inside it or inside its closing tag, is not, from memory as byte by byte.
TEST(XmlNodeTest, AnElementCutOffByTheEndIsNotClosed) {
  const std::string whole = "<?xml version=\"1.0\"?><!-- c --><s><k>v</k><e/></s>";
  // A cut before the element's opening tag is complete leaves no "s" to find; that counts as not
  // closed instead of dereferencing null.
  const auto closed = [](TXmlNode& root) {
    TXmlNode* s = root.GetChild("s");
    return s && s->IsClosed();
  };
  // Tries every prefix, from the empty text to the whole one. Only the last may report the element
  // closed: one byte less and the final '>' is missing.
  for (size_t cut = 0; cut <= whole.size(); ++cut) {
    const std::string text = whole.substr(0, cut);
    TXmlNode inMemory;
    inMemory.ParseString(text.data(), text.size());
    TGetCharString source(text.data(), text.size());
    TXmlNode bytewise;
    bytewise.Parse(&source);
    EXPECT_EQ(closed(inMemory), cut == whole.size()) << text;
    EXPECT_EQ(closed(bytewise), cut == whole.size()) << text;
  }
  TXmlNode root;
  root.ParseString(whole.c_str());
  for (const char* name : {"?xml", "!--"}) EXPECT_TRUE(root.GetChild(name)->IsClosed()) << name;
  TXmlNode* s = root.GetChild("s");
  EXPECT_TRUE(s->GetChild("k")->IsClosed());
  EXPECT_TRUE(s->GetChild("e")->IsClosed());
  root.ParseString("<a><b></c>");  // any closing tag closes
  // The one closing tag is spent on the innermost open element, "b", whatever its name; nothing is
  // left to close "a", so the end of the text cuts that off.
  EXPECT_TRUE(root.GetChild("a")->GetChild("b")->IsClosed());
  EXPECT_FALSE(root.GetChild("a")->IsClosed());
}

TEST(XmlNodeTest, OddBytesReadAlikeFromMemoryAndByteByByte) {
  // The row with zero bytes is built with an explicit length, since a string made from a bare
  // literal would stop at the first zero.
  const std::string cases[] = {
      "<a>caf\xC3<b>x</a>",                       // a lead byte takes the '<' after it along
      "<a x=\"\xE2\">\" y=1/>",                   // and a quote
      "<a x=\xC3/><b/>",                          // a '/' taken along still counts before '>'
      "<a>\xF0\x9F",                              // a sequence cut off by the end
      std::string("<a\0b x\0=1>t\0u v</a>", 20),  // zero bytes
      "<a v=\"x y/><b/>",                         // a quote left open runs to the end
      "<a>say \"<b\" c=1>t</a>",                  // a quoted '<' opens a tag
      "<a&amp;b c&lt;=&#x41;>&#0;&gt;x</a&gt;>",  // entities in names, values and text
      "<a/ ><b //><c/=x>",                        // stray slashes
      "\x80\xBF<a>\xC0\xC1\xC2 \t\v\f</a>",       // stray continuation bytes, every blank
  };
  // The result is dropped on purpose: the check is the comparison inside Parse, which demands the
  // same tree from both readers without saying which tree that is.
  for (const std::string& xml : cases) Parse(xml);
}

TEST(XmlNodeTest, LookupsByName) {
  TXmlNode root;
  root.ParseString("<a k=\"1\" k=\"2\" j=3><b>one</b><b>two</b></a>");
  TXmlNode* a = root.GetChild("a");
  ASSERT_NE(a, nullptr);
  // Where a name occurs twice, the first one in the document is found, for children as for
  // attributes ("k" gives "1", not "2").
  EXPECT_STREQ(a->GetChild("b")->GetContent().c_str(), "one");
  // Names are matched by case.
  EXPECT_EQ(a->GetChild("B"), nullptr);
  EXPECT_STREQ(a->GetAttribute("k").c_str(), "1");
  // Starts as true so that the false expected below can only come from the call.
  bool quoted = true;
  EXPECT_STREQ(a->GetAttribute("j", &quoted).c_str(), "3");
  EXPECT_FALSE(quoted);
  // Set to true again, as the lookup before left it false; a missing attribute must not write to
  // it.
  quoted = true;
  EXPECT_STREQ(a->GetAttribute("missing", &quoted).c_str(), "");
  EXPECT_TRUE(quoted);  // untouched

  str name;
  TXmlNode* child = nullptr;
  EXPECT_FALSE(a->GetNextChild(name, child));  // no walk before ResetChildren
  // A visit starts the walk itself, even after one that ended.
  for (int pass = 0; pass < 2; ++pass) {
    std::string seen;
    a->ForEachChild([&](const str& element, TXmlNode* node) {
      seen += std::string(element.c_str()) + "=" + node->GetContent().c_str() + ";";
    });
    EXPECT_EQ(seen, "b=one;b=two;") << pass;
  }
}

TEST(XmlNodeTest, DeepNestingStopsTheParse) {
  std::string deep;
  // The count has to exceed kMaxDepth + 1, otherwise the limit is never reached and "after" would
  // be read.
  for (int i = 0; i < 300; ++i) deep += "<d>";
  deep += "inner";
  for (int i = 0; i < 300; ++i) deep += "</d>";
  deep += "<after/>";
  TXmlNode root;
  root.ParseString(deep.c_str());
  int levels = 0;
  // Walks down one level at a time until an element has no "d" inside, which counts the levels
  // really built.
  for (TXmlNode* node = root.GetChild("d"); node; node = node->GetChild("d")) ++levels;
  EXPECT_EQ(levels, TXmlNode::kMaxDepth + 1);  // the element past the limit is made, but stays empty
  // "after" lies outside the deep branch, so its absence shows that the limit ends the whole parse
  // and not just that branch.
  EXPECT_EQ(root.GetChild("after"), nullptr);
}

std::string Repeated(const std::string& piece, size_t times) {
  std::string out;
  // Reserving up front saves repeated reallocation, as the texts built here run to many megabytes.
  out.reserve(piece.size() * times);
  for (size_t i = 0; i < times; ++i) out += piece;
  return out;
}

size_t CountChildren(TXmlNode& node) {
  size_t count = 0;
  str name;
  TXmlNode* child = nullptr;
  // The reset is required: without it GetNextChild reports no child at all and the count would be
  // 0.
  for (node.ResetChildren(); node.GetNextChild(name, child);) ++count;
  return count;
}

size_t CountAttributes(TXmlNode& node) {
  size_t count = 0;
  str name, value;
  for (node.ResetAttributes(); node.GetNextAttribute(name, value);) ++count;
  return count;
}

// Elements and attributes: a quarter of a million (2^18) free, then one for every 32 bytes of text.
TEST(XmlNodeTest, ElementsAndAttributesAreBudgetedByTheText) {
  struct Case {
    const char* what;
    std::string text;
    size_t elements;
    bool cut;
  };
  // The second text has 4,000,000 bytes, which earn 4,000,000 / 32 = 125,000 elements on top of
  // the free 262,144, so reading stops after 387,144. The third holds as many elements but does
  // not stop, because its longer text earns enough for all of them.
  const Case cases[] = {
      {"250,000 empty elements", Repeated("<a/>", 250000), 250000, false},
      {"a million empty elements (4 MB)", Repeated("<a/>", 1000000), 262144 + 4000000 / 32, true},
      {"a million elements of 32 bytes", Repeated("<item>thirty-two bytes</item>\n", 1000000), 1000000,
       false},
  };
  for (const Case& c : cases) {
    // Each case captures on its own, so that a message belongs to the text that caused it;
    // fetching the output below ends the capture.
    testing::internal::CaptureStderr();
    TXmlNode root;
    root.ParseString(c.text.data(), c.text.size());
    const std::string message = testing::internal::GetCapturedStderr();
    EXPECT_EQ(CountChildren(root), c.elements) << c.what;
    // Compares two truth values, so the test fails both when the message is missing and when it
    // appears for a text that was read in full.
    EXPECT_EQ(message.find("the rest of the document is not read") != std::string::npos, c.cut) << c.what;
  }
  // Attributes take from the same budget.
  const std::string attributes = "<a " + Repeated("b=c ", 1000000) + "/><after/>";
  TXmlNode root;
  root.ParseString(attributes.data(), attributes.size());
  TXmlNode* element = root.GetChild("a");
  ASSERT_NE(element, nullptr);
  // The text has 4,000,013 bytes and earns 125,000. The element itself takes one unit, which
  // leaves 262,144 + 125,000 - 1 = 387,143 attributes.
  EXPECT_EQ(CountAttributes(*element), 262144 + attributes.size() / 32 - 1);
  EXPECT_EQ(root.GetChild("after"), nullptr);
}

// A document read is charged to the run under way by its bytes, read and parsed; inflated ones by
// their text too.
TEST(XmlNodeTest, ADocumentReadIsChargedByItsBytes) {
  FileSandbox sandbox;
  std::string text = "<doc>";
  while (text.size() < 4000) text += "<item name=\"x\">words</item>";
  // The text ends up at 4,007 bytes: 148 items of 27 bytes take the 5 of the opening tag to 4,001,
  // and the closing tag adds 6.
  text += "</doc>";
  sandbox.Write("assets/plain.xml", text);
  const std::string compressed = hmCompressZxml(text.data(), text.size());
  sandbox.Write("assets/packed.xml", compressed);
  sandbox.Rescan();
  const int64_t perByte = TRunCharge::kFileByte + TRunCharge::kXmlByte;
  // The charge is a running total, so each read is measured as the difference from the value just
  // before it.
  int64_t before = TRunCharge::Charged();
  TXmlNode plain;
  plain.ParseFile("plain.xml");
  EXPECT_EQ(TRunCharge::Charged() - before, int64_t(text.size()) * perByte);
  before = TRunCharge::Charged();
  TXmlNode packed;
  packed.ParseFile("packed.xml");
  // The packed file pays for its stored bytes as a file and then for the inflated text at the full
  // rate of a plain one, so packing a document never makes it cheaper to read.
  EXPECT_EQ(TRunCharge::Charged() - before,
            int64_t(compressed.size()) * TRunCharge::kFileByte + int64_t(text.size()) * perByte);
}

TEST(XmlNodeTest, CompressedParsesLikePlain) {
  const std::string plain =
      "<?xml version=\"1.0\"?>\n<level n=\"3\">\n  <dish name=\"soup\">hot &amp; red</dish>\n</level>\n";
  const std::string compressed = hmCompressZxml(plain.data(), plain.size());
  // Without this, a failed compression could send both calls below down the plain path.
  ASSERT_TRUE(hmIsZxml(compressed.data(), compressed.size()));
  EXPECT_EQ(Parse(compressed), Parse(plain));
  // Ties the result to a fixed tree, as the comparison above would also hold for two equally wrong
  // ones.
  EXPECT_EQ(Parse(plain), "(?xml[version=1.0(q)]level[n=3(q)](dish[name=soup(q)]{hot & red}))");
}

TEST(XmlNodeTest, DamagedCompressedDocumentsGiveEmptyTrees) {
  const std::string plain = "<a>text</a>";
  const std::string good = hmCompressZxml(plain.data(), plain.size());
  // Gives a copy of the good document with the four bytes at an offset replaced by a little-endian
  // number. The cases use offset 8 for the declared size of the text and offset 4 for that of the
  // stream.
  auto withSize = [&](size_t at, uint32_t value) {
    std::string field;
    hmAppendU32LE(field, value);
    return std::string(good).replace(at, 4, field);
  };
  std::string flipped = good;
  // XOR with a nonzero value is certain to change the byte, whatever the compressor wrote there.
  // The index lies past the header, so only the stream is damaged.
  flipped[kZxmlHeaderSize + 4] ^= 0x55;
  const struct {
    const char* what;
    std::string bytes;
  } cases[] = {
      {"header only", good.substr(0, 10)},
      {"stream cut short", good.substr(0, good.size() - 6)},
      {"declared text too long", withSize(8, static_cast<uint32_t>(plain.size() + 1))},
      {"declared text too short", withSize(8, static_cast<uint32_t>(plain.size() - 1))},
      {"declared text above the cap", withSize(8, kZxmlMaxText + 1)},
      {"corrupt stream", flipped},
  };
  for (const auto& c : cases) EXPECT_EQ(Parse(c.bytes), "") << c.what;
  // A declared stream size beyond the bytes present is held to them.
  EXPECT_EQ(Parse(withSize(4, 0xFFFFFFFFu)), Parse(plain));
}

TEST(XmlNodeTest, ACompressedFileMayHoldTextUpToTheBoundAndIsRefusedByNameAboveIt) {
  FileSandbox sandbox;
  // Text of exactly the bound: one element padded with blanks.
  std::string plain = "<a>x</a>";
  // The blanks go in right after "<a>". The 8 bytes already there are subtracted, so the total is
  // exactly the bound, and the padding leaves no trace in the expected tree.
  plain.insert(3, kZxmlMaxText - plain.size(), ' ');
  const std::string whole = hmCompressZxml(plain.data(), plain.size());
  ASSERT_FALSE(whole.empty());
  std::string over = whole;
  std::string declared;
  hmAppendU32LE(declared, kZxmlMaxText + 1);
  // Only the declared size is raised, by one; the stream still holds a text that fits, so the
  // refusal must come from the declaration.
  over.replace(8, 4, declared);
  sandbox.Write("assets/whole.xml", whole);
  sandbox.Write("assets/over.xml", over);
  sandbox.Rescan();
  TXmlNode read;
  read.ParseFile("whole.xml");
  EXPECT_EQ(DumpXmlTree(read), "(a{x})");
  // Capturing starts after the accepted file was read, and the exact comparison below then allows
  // the refusal message and nothing else.
  testing::internal::CaptureStderr();
  TXmlNode refused;
  refused.ParseFile("over.xml");
  EXPECT_EQ(DumpXmlTree(refused), "");
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "Compressed XML document over.xml refused: it declares " + std::to_string(kZxmlMaxText + 1) +
                " bytes of text, over the " + std::to_string(kZxmlMaxText) + " a compressed text may hold\n");
  // One byte more than the string holds takes in its terminator, which may be read, and so gives a
  // text one over the bound without building a second one.
  EXPECT_TRUE(hmCompressZxml(plain.data(), plain.size() + 1).empty()) << "nor is one made";
}

TEST(XmlNodeTest, ParseFileFromEveryKindOfStore) {
  FileSandbox sandbox;
  const std::string plain = "<menu>\r\n<item id=\"1\">Start</item>\r\n</menu>\r\n";
  const std::string compressed = hmCompressZxml(plain.data(), plain.size());
  sandbox.Write("assets/plain.xml", plain);
  sandbox.Write("assets/packed.xml", compressed);
  TFlatFileWriter writer;
  writer.Add("archived.xml", plain);
  writer.Add("archived-packed.xml", compressed);
  ASSERT_TRUE(writer.Write(sandbox.Assets("data.hmp").c_str()));
  // Comes after the loose files and the archive are written, so that the scan can find them all.
  sandbox.Rescan();
  TFile::AddMemoryFile("memory.xml", plain.data(), static_cast<unsigned>(plain.size()));

  // All five sources must give this one tree; the line breaks between the tags add no text to
  // "menu".
  const std::string expected = "(menu(item[id=1(q)]{Start}))";
  for (const char* name : {"plain.xml", "packed.xml", "archived.xml", "archived-packed.xml", "memory.xml"}) {
    TXmlNode root;
    root.ParseFile(name);
    EXPECT_EQ(DumpXmlTree(root), expected) << name;
  }
  TXmlNode missing;
  missing.ParseFile("missing.xml");
  EXPECT_EQ(DumpXmlTree(missing), "");
}

}  // namespace
