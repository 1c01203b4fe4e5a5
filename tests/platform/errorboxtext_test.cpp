/*
 * Checks how WrapBoxText breaks a message into lines for a given pixel width. FakeWidth measures
 * text in place of a real font, so the expected breaks can be worked out by hand: 70 pixels hold
 * ten narrow characters. The first test compares exact layouts; the second wraps one long message
 * and checks the width of its lines and that its text survived.
 */
#include "platform/sdl/errorboxtext.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

namespace {

// A face whose characters are 7 pixels wide, 'W' 12.
int FakeWidth(const char* text, size_t length) {
  int width = 0;
  for (size_t i = 0; i < length; ++i) {
    // UTF-8 continuation bytes have 10 as their top two bits and add no width, so the two bytes C3
    // A9 count 7 pixels once and a 14 pixel line holds two such characters.
    if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80) width += text[i] == 'W' ? 12 : 7;
  }
  return width;
}

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  // An empty line in the middle is kept, but a final line break adds no line after it.
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

std::string WithoutBlanksAndBreaks(std::string text) {
  text.erase(std::remove_if(text.begin(), text.end(), [](char c) { return c == ' ' || c == '\n'; }),
             text.end());
  return text;
}

TEST(ErrorBoxTextTest, LinesBreakAtBlanksThenAfterSlashesThenWhereTheyOverflow) {
  // In "one two three four" the first two words take 49 pixels and three would take 91, so at 70
  // the break replaces the blank after "two".
  const struct {
    const char* what;
    std::string message;
    int width;
    std::string laid;
  } cases[] = {
      {"nothing", "", 70, ""},
      {"a line that fits", "abc def", 70, "abc def"},
      {"at the last blank that fits", "one two three four", 70, "one two\nthree four"},
      {"the blank at the edge", "abcdefghij klm", 70, "abcdefghij\nklm"},
      {"the message's own lines", "a\n\nb\n", 70, "a\n\nb\n"},
      {"blanks between words", "ab   cd efghijkl", 70, "ab   cd\nefghijkl"},
      {"a path after its last slash that fits", "/tmp/abc/defgh/ijklmnopq", 70,
       "/tmp/abc/\ndefgh/\nijklmnopq"},
      {"a path on a line of its own", "in /home/abcdefgh/ij", 70, "in\n/home/\nabcdefgh/\nij"},
      {"a word without a slash", "abcdefghijklmnopqrstuvwxy", 70, "abcdefghij\nklmnopqrst\nuvwxy"},
      {"wide glyphs", "WWWWWWW", 40, "WWW\nWWW\nW"},
      {"never inside a character", "\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9", 14,
       "\xC3\xA9\xC3\xA9\n\xC3\xA9\xC3\xA9"},
      {"a character wider than a line", "abc", 3, "a\nb\nc"},
  };
  for (const auto& c : cases) EXPECT_EQ(WrapBoxText(c.message, c.width, FakeWidth), c.laid) << c.what;
}

// A message naming a folder of some 300 characters without a blank: every line fits, and nothing of the
// message is lost.
TEST(ErrorBoxTextTest, ALongFolderFitsAndNothingIsLost) {
  std::string folder = "/home/player";
  while (folder.size() < 300) folder += "/a_folder_name_that_goes_on_without_a_single_blank";
  const std::string message = "The saved games in the folder\n" + folder +
                              "\ncannot be read with this installation's key: either the installation or the "
                              "saved games are damaged. Nothing was changed.";
  const std::string laid = WrapBoxText(message, 600, FakeWidth);
  for (const std::string& line : Lines(laid)) EXPECT_LE(FakeWidth(line.data(), line.size()), 600) << line;
  // The folder grows to 312 characters, 2184 pixels, so it cannot stay on one line of 600.
  EXPECT_GT(Lines(laid).size(), Lines(message).size());
  // Wrapping may turn a blank into a break or add a break inside a word, so both are removed from
  // both texts before comparing.
  EXPECT_EQ(WithoutBlanksAndBreaks(laid), WithoutBlanksAndBreaks(message));
}

}  // namespace
