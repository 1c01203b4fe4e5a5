/*
 * Checks a table of labelled texts from loading to lookup. Documents are written into a sandbox of
 * files, the sandbox is rescanned, and the table loads or merges them by name; GetString then
 * finds a label and fills in up to five arguments. A lookup that fails, through an unknown label
 * or a malformed text, gives ##### instead of an error. Other tests cover the cell reader
 * GetRowString, compressed files and the listing of flash labels.
 */
#include "xml/stringtable.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "support/documents.h"
#include "support/filesandbox.h"
#include "xml/zxml.h"

namespace {

class StringTableTest : public ::testing::Test {
 protected:
  void Load(const std::string& contents, const char* name = "strings.xml") {
    sandbox.Write(std::string("assets/") + name, contents);
    sandbox.Rescan();
    ASSERT_TRUE(table.LoadStringTable(name));
  }

  FileSandbox sandbox;
  TStringTable table;
};

TEST_F(StringTableTest, TextsWithArgumentsAndReferences) {
  Load(StringTableDocument({{"GREETING", "Hello %1%!"},
                            {"SALE", "50%% off"},
                            {"BROKEN", "50% off"},
                            {"TITLE", "Chef &amp; Co"},
                            {"OTHER", "see %1%"},
                            {"REFERS", "[%OTHER%]"},
                            {"UNKNOWN_REF", "[%NOPE%]"},
                            {"SIXTH", "%6%"},
                            {"ZEROTH", "%0%"},
                            {"THIRD", "a%3%b"},
                            {"ALL", "%1%%2%%3%%4%%5%"},
                            {"SCORE", "Score: %1"},
                            {"TRAILING", "100%"},
                            {"ARG", "(%1%)"}}));
  // A number between percent signs picks an argument from 1 to 5, so %0% and %6% fail, while one
  // in range that was not given is empty: a%3%b becomes ab. Any other name between percent signs
  // refers to a label. A doubled sign gives one, and a sign at the very end stays. In SCORE the
  // sign is never closed: the argument 42 goes in and the digit 1 stays, giving 421.
  const struct {
    const char* label;
    std::vector<const char*> arguments;
    const char* expected;
  } cases[] = {
      {"GREETING", {"World"}, "Hello World!"},
      {"SALE", {}, "50% off"},
      {"BROKEN", {}, "#####"},
      {"REFERS", {"x"}, "[see %1%]"},  // a referenced text is not expanded
      {"UNKNOWN_REF", {}, "#####"},
      {"SIXTH", {"1", "2", "3", "4", "5"}, "#####"},
      {"ZEROTH", {"1"}, "#####"},
      {"THIRD", {"1"}, "ab"},
      {"ALL", {"1", "2", "3", "4", "5"}, "12345"},
      {"SCORE", {"42"}, "Score: 421"},
      {"TRAILING", {}, "100%"},
      {"ARG", {"%TITLE%"}, "(Chef & Co)"},
      {"ARG", {"%%"}, "(%)"},
      {"ARG", {"%X"}, "#####"},
      {"ARG", {"%NOPE%"}, "#####"},
      {"ARG", {"50%"}, "(50%)"},
      {"MISSING", {}, "#####"},
      {"greeting", {"World"}, "#####"},  // labels are case-sensitive
  };
  for (const auto& c : cases) {
    TStringArg arguments[5];
    // Syntax marks the argument as written in the table's own syntax, so %TITLE% is looked up;
    // slots past the given arguments stay default-constructed and count as empty.
    for (size_t i = 0; i < c.arguments.size(); ++i) arguments[i] = TStringArg::Syntax(c.arguments[i]);
    EXPECT_STREQ(
        table.GetString(c.label, arguments[0], arguments[1], arguments[2], arguments[3], arguments[4])
            .c_str(),
        c.expected)
        << c.label;
  }
}

// Text handed as an argument (a player's name, a folder) goes in as it is, even where it looks like the
// table's own syntax; beside it, an argument in that syntax is still read so.
TEST_F(StringTableTest, TextArgumentsGoInAsTheyAre) {
  // app_ok is really in the table, so an argument %app_ok% wrongly read as a reference would show
  // up as OK.
  Load(StringTableDocument({{"ARG", "(%1%)"}, {"TWO", "%1% and %2%"}, {"app_ok", "OK"}}));
  for (const char* text : {"%1%", "%app_ok%", "%", "%%", "50%", "%X", "%NOPE%", "a%1%b", "%2%%1%", ""}) {
    const str shown = str("(") + text + ")";
    EXPECT_EQ(table.GetString("ARG", str(text)), shown) << text;
    EXPECT_EQ(table.GetString("ARG", text), shown) << text;
  }
  // Both arguments have the same spelling, and only the marked one is looked up; the choice is
  // made for each argument, not for the whole call.
  EXPECT_EQ(table.GetString("TWO", TStringArg::Syntax("%app_ok%"), "%app_ok%"), str("OK and %app_ok%"));
  EXPECT_EQ(table.GetString("TWO", "%%", TStringArg::Syntax("%%")), str("%% and %"));
}

TEST_F(StringTableTest, RowsAndCells) {
  // The first Data cell of a row is the label and the second its text; further cells are ignored,
  // and a row without a Data cell adds nothing that disturbs its neighbours. Whitespace is kept, a
  // text ends at the next tag, so MARKUP loses all from the b tag on, and numeric entities are
  // decoded: 65 is A, hexadecimal 42 is B.
  Load(
      "<Table>"
      "<Row><Data>ONE_CELL</Data></Row>"
      "<Row><Cell>no data here</Cell></Row>"
      "<Row><Data>SPACES</Data><Data>  two\n lines </Data><Data>ignored</Data></Row>"
      "<Row><Data>MARKUP</Data><Data>bold <b>cut</b></Data></Row>"
      "<Row><Data>ENTITIES</Data><Data>&lt;&amp;&#65;&#x42;&gt;</Data></Row>"
      "<Row><Data>NEXT_ROW_CELL</Data></Row><Row><Data>STOLEN</Data><Data>x</Data></Row>"
      "</Table>");
  EXPECT_STREQ(table.GetString("ONE_CELL").c_str(), "");
  EXPECT_STREQ(table.GetString("SPACES").c_str(), "  two\n lines ");
  EXPECT_STREQ(table.GetString("MARKUP").c_str(), "bold ");
  EXPECT_STREQ(table.GetString("ENTITIES").c_str(), "<&AB>");
  EXPECT_STREQ(table.GetString("NEXT_ROW_CELL").c_str(), "");  // a cell is never taken from the next row
  EXPECT_STREQ(table.GetString("STOLEN").c_str(), "x");
}

TEST(GetRowStringTest, StopsAtTheRowLimit) {
  const char text[] = "<Row><Data a=1>one</Data><Row><Data>two</Data>";
  // Searching from text + 1 skips the first Row tag, so this finds the second one, which serves as
  // the limit for the first row.
  const char* nextRow = std::strstr(text + 1, "<Row");
  str cell = "unchanged";
  const char* after = GetRowString(nextRow, text, cell);
  ASSERT_NE(after, nullptr);
  EXPECT_STREQ(cell.c_str(), "one");
  cell = "unchanged";
  // The next Data cell lies beyond the limit, so the result is null and the cell keeps its old
  // value. With a null limit, the same starting point below reaches two.
  EXPECT_EQ(GetRowString(nextRow, after, cell), nullptr);
  EXPECT_STREQ(cell.c_str(), "unchanged");
  EXPECT_NE(GetRowString(nullptr, after, cell), nullptr);
  EXPECT_STREQ(cell.c_str(), "two");
  EXPECT_EQ(GetRowString(nullptr, "<Data no end", cell), nullptr);
}

TEST_F(StringTableTest, LaterFilesWinAndLoadStartsOver) {
  sandbox.Write("assets/strings.xml",
                StringTableDocument({{"A", "first"}, {"B", "only here"}, {"A", "second"}}));
  sandbox.Write("user/strings_extra.xml", StringTableDocument({{"A", "from the user folder"}}));
  sandbox.Rescan();
  ASSERT_TRUE(table.LoadStringTable("strings.xml"));
  EXPECT_STREQ(table.GetString("A").c_str(), "second");
  ASSERT_TRUE(table.MergeStringTable("user:strings_extra.xml"));
  EXPECT_STREQ(table.GetString("A").c_str(), "from the user folder");
  EXPECT_STREQ(table.GetString("B").c_str(), "only here");

  // A failed merge leaves the loaded texts alone, but a failed load has already emptied the table,
  // so B is gone after it.
  EXPECT_FALSE(table.MergeStringTable("missing.xml"));
  EXPECT_STREQ(table.GetString("B").c_str(), "only here");
  EXPECT_FALSE(table.LoadStringTable("missing.xml"));
  EXPECT_STREQ(table.GetString("B").c_str(), "#####");
}

TEST_F(StringTableTest, CompressedTableLoadsLikePlain) {
  const std::string plain = MakeStringTable(40);
  const std::string compressed = hmCompressZxml(plain.data(), plain.size());
  sandbox.Write("assets/strings/en/strings.xml", plain);
  sandbox.Write("assets/strings/de/strings.xml", compressed);
  sandbox.Rescan();
  TStringTable other;
  ASSERT_TRUE(table.LoadStringTable("strings/en/strings.xml"));
  ASSERT_TRUE(other.LoadStringTable("strings/de/strings.xml"));
  for (const char* label : {"LABEL_0", "LABEL_19", "LABEL_20", "LABEL_39"}) {
    EXPECT_STREQ(table.GetString(label, "7").c_str(), other.GetString(label, "7").c_str()) << label;
  }
  // The loop above would also pass if both tables gave the same wrong text, so one result is
  // spelled out in full.
  EXPECT_STREQ(table.GetString("LABEL_20", "7").c_str(),
               "The chef says \"well done\" for the 20th time & smiles. Score: 7 The chef says \"well "
               "done\" for the 19th time & smiles.");
}

TEST_F(StringTableTest, DamagedCompressedTableAddsNothing) {
  const std::string plain = StringTableDocument({{"A", "a"}});
  std::string compressed = hmCompressZxml(plain.data(), plain.size());
  // Cutting off the last five bytes makes the compressed data incomplete; the merge must fail as a
  // whole, adding no A and keeping the B loaded before.
  compressed.resize(compressed.size() - 5);
  sandbox.Write("assets/plain.xml", StringTableDocument({{"B", "b"}}));
  sandbox.Write("assets/damaged.xml", compressed);
  sandbox.Rescan();
  ASSERT_TRUE(table.LoadStringTable("plain.xml"));
  EXPECT_FALSE(table.MergeStringTable("damaged.xml"));
  EXPECT_STREQ(table.GetString("A").c_str(), "#####");
  EXPECT_STREQ(table.GetString("B").c_str(), "b");
}

TEST_F(StringTableTest, FlashStrings) {
  Load(StringTableDocument(
      {{"flash01_02", "x"}, {"flash3_1", "x"}, {"flashy", "x"}, {"TITLE", "x"}, {"flash1", "x"}}));
  std::vector<str> labels = {"kept"};
  table.GetFlashStrings(labels);
  // The labels are appended after what the vector held, sorted rather than in file order: flash1
  // is last in the file but comes before flash3_1. flashy is left out although it begins with
  // flash.
  ASSERT_EQ(labels.size(), 4u);
  EXPECT_STREQ(labels[1].c_str(), "flash01_02");
  EXPECT_STREQ(labels[2].c_str(), "flash1");
  EXPECT_STREQ(labels[3].c_str(), "flash3_1");

  // Once labels beginning with FLASH_ are present, they alone are listed, and flash01_02 is not.
  // They too come sorted, END before INTRO.
  Load(StringTableDocument({{"FLASH_INTRO", "x"}, {"FLASH_END", "x"}, {"flash01_02", "x"}}));
  labels.clear();
  table.GetFlashStrings(labels);
  ASSERT_EQ(labels.size(), 2u);
  EXPECT_STREQ(labels[0].c_str(), "FLASH_END");
  EXPECT_STREQ(labels[1].c_str(), "FLASH_INTRO");
}

}  // namespace
