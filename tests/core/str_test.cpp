/*
 * Pins down how the string class shares, searches and grows its text. Copies share one counted
 * body until a change gives the changed string its own, while borrowed text is copied as soon as
 * another string takes it. A string may also have no body at all, and must still read, compare and
 * change like an empty one. Capacities count the ending zero and are checked because the ways of
 * building a string grow it differently.
 */
#include "core/str.h"

#include <gtest/gtest.h>

#include <string>

namespace {

constexpr unsigned kNotFound = str::npos;

// Equality goes by content: a string without a body, one built from "" and one built from null all
// match each other.
TEST(StrTest, EmptyFormsAreEqual) {
  str none;
  str fromEmpty("");
  str fromNull(static_cast<const char*>(nullptr));
  for (const str* s : {&none, &fromEmpty, &fromNull}) {
    EXPECT_EQ(s->length(), 0u);
    EXPECT_STREQ(s->c_str(), "");
    EXPECT_EQ(*s, none);
    EXPECT_EQ(*s, fromEmpty);
    EXPECT_EQ(*s, fromNull);
  }
  EXPECT_EQ(fromNull.capacity(), 16u);
  EXPECT_EQ(fromEmpty.capacity(), 1u);  // exact fit, no minimum
}

struct CharFindCase {
  char c;
  unsigned flags, start, expected;
};

TEST(StrTest, FindCharacter) {
  const str abc("abc");
  // Flag 1 ignores case and flag 4 searches backwards. Backwards, start counts characters skipped
  // at the end: in "abc" a start of 1 leaves "ab", so 'c' is not found, while a start of 2 still
  // reaches 'a'.
  const CharFindCase cases[] = {
      {'c', 0, 0, 2},         {'c', 4, 0, 2},         {'a', 4, 2, 0}, {'c', 4, 1, kNotFound},
      {'x', 0, 0, kNotFound}, {'a', 0, 3, kNotFound}, {'B', 1, 0, 1}, {'B', 0, 0, kNotFound},
  };
  for (const auto& t : cases) {
    EXPECT_EQ(abc.find(t.c, t.flags, t.start), t.expected)
        << t.c << " flags " << t.flags << " start " << t.start;
  }
  EXPECT_EQ(str().find('a'), kNotFound);
}

struct NeedleFindCase {
  const char* text;
  const char* needle;
  unsigned flags, start, expected;
};

TEST(StrTest, FindNeedle) {
  // The whole needle must lie before the skipped end. In "abcabc" a backward start of 1 leaves
  // "abcab", so the match at 4 no longer fits and the one at 1 is found; a start of 4 leaves "ab"
  // and nothing matches.
  const NeedleFindCase cases[] = {
      {"abc", "B", 1, 0, 1},
      {"abc", "bc", 4, 0, 1},
      {"abc", "bc", 0, 2, kNotFound},
      {"abcabc", "bc", 4, 0, 4},
      {"abcabc", "bc", 4, 1, 1},
      {"abcabc", "bc", 4, 2, 1},
      {"abcabc", "bc", 4, 4, kNotFound},
      {"abcabc", "bc", 4, 5, kNotFound},
      {"ab", "abc", 0, 0, kNotFound},
      {"", "a", 0, 0, kNotFound},
      {"aXbXc", "x", 1, 2, 3},
  };
  for (const auto& t : cases) {
    EXPECT_EQ(str(t.text).find(str(t.needle), t.flags, t.start), t.expected)
        << t.text << " / " << t.needle << " flags " << t.flags << " start " << t.start;
  }
}

TEST(StrTest, Substr) {
  // A count of -1 runs to the end, a count that is too large is cut there, and a start past the
  // end gives an empty string.
  EXPECT_EQ(str("hello").substr(1, -1), str("ello"));
  EXPECT_EQ(str("hello").substr(10, -1), str(""));
  EXPECT_EQ(str("hi").substr(0, 100), str("hi"));
  EXPECT_EQ(str("hello").substr(1, 3), str("ell"));
  EXPECT_EQ(str("hello").substr(1, 0), str(""));
  EXPECT_EQ(str("hello").substr(1, -1).capacity(), 16u);
  EXPECT_EQ(str(std::string(40, 'x').c_str()).substr(0, -1).capacity(), 42u);
}

TEST(StrTest, Erase) {
  struct Case {
    unsigned position;
    int count;
    const char* expected;
  } cases[] = {{1, -1, "h"}, {1, 2, "hlo"}, {3, 10, "hel"}, {5, 1, "hello"}, {0, 5, ""}, {4, 1, "hell"}};
  // A count past the end is clipped, so {3, 10} removes only "lo"; a position equal to the length
  // removes nothing.
  for (const auto& t : cases) {
    str s("hello");
    s.erase(t.position, t.count);
    EXPECT_EQ(s, str(t.expected)) << t.position << "," << t.count;
  }
}

TEST(StrTest, Replace) {
  str all("a\\b\\c");
  all.replace("\\", "/", str::kAll, 0);
  EXPECT_EQ(all, str("a/b/c"));

  str first("a\\b\\c");
  first.replace("\\", "/", 0, 0);
  EXPECT_EQ(first, str("a/b\\c"));

  // The result needs 6 + 1 + 6 = 13 characters from a text of 3, so replacing has to enlarge the
  // body.
  str grow("xax");
  grow.replace("x", "<long>", str::kAll, 0);
  EXPECT_EQ(grow, str("<long>a<long>"));

  // Matches do not overlap: the search resumes after each one, at 0 and then at 2.
  str shrink("aaaa");
  shrink.replace("aa", "b", str::kAll, 0);
  EXPECT_EQ(shrink, str("bb"));

  str selfRef("aa");  // the inserted text is never searched again
  selfRef.replace("a", "aa", str::kAll, 0);
  EXPECT_EQ(selfRef, str("aaaa"));

  str caseless("Hello HELLO");
  caseless.replace("hello", "bye", str::kAll | str::kIgnoreCase, 0);
  EXPECT_EQ(caseless, str("bye bye"));

  // Empty search text matches nothing, since a match of no length would never move the search
  // forward.
  str emptyFind("abc");
  emptyFind.replace("", "x", str::kAll, 0);
  EXPECT_EQ(emptyFind, str("abc"));

  // The search text is the string being changed, so it must stay readable until the match is done.
  str aliased("abab");
  aliased.replace(aliased, "x", 0, 0);
  EXPECT_EQ(aliased, str("x"));
}

TEST(StrTest, CopyOnWriteIsolatesCopies) {
  str original("shared");
  str copy(original);
  EXPECT_EQ(original.refCount(), 2);
  copy += "!";
  EXPECT_EQ(original, str("shared"));
  EXPECT_EQ(copy, str("shared!"));
  EXPECT_EQ(original.refCount(), 1);
  EXPECT_EQ(copy.refCount(), 1);

  // The unary plus turns each lambda into a plain function pointer, giving the list one element
  // type. Every kind of change must detach from the shared body first, or base would change along
  // with other.
  for (auto change : {+[](str& s) { s.downcase(); }, +[](str& s) { s.erase(0, 1); },
                      +[](str& s) { s.replace("S", "s"); }, +[](str& s) { s.overlay(0, "x", 1, false); }}) {
    str base("SHARED");
    str other(base);
    change(other);
    EXPECT_EQ(base, str("SHARED"));
    EXPECT_NE(other, base);
  }
}

TEST(StrTest, AppendGrowth) {
  str empty;
  empty += str();
  EXPECT_EQ(empty.capacity(), 16u);
  EXPECT_STREQ(empty.c_str(), "");

  // The appended text lives in the body being grown, so it must be copied before that body goes.
  str s("abc");
  s += s;
  EXPECT_EQ(s, str("abcabc"));
  s += str(std::string(20, 'z').c_str());
  EXPECT_EQ(s.length(), 26u);
  EXPECT_EQ(s.capacity(), 27u);  // exact growth

  EXPECT_EQ(str("ab") + 'c', str("abc"));
  EXPECT_EQ(str("ab") + str("cd"), str("abcd"));
  EXPECT_EQ((str() + str()).capacity(), 16u);
}

TEST(StrTest, OverlayBuildsTextByteByByte) {
  str token;
  // Position -1 means the end. The 33 characters and their ending zero need 34 bytes, which takes
  // the body from 16 through 32 to 64.
  for (char c : std::string("a longer token than sixteen bytes")) token.overlay(-1, &c, 1, false);
  token.overlay(-1, "", 0, true);
  EXPECT_EQ(token, str("a longer token than sixteen bytes"));
  EXPECT_EQ(token.capacity(), 64u);  // doubled from 16

  str s("hello");
  // The result is the position just after the written bytes, here 1 + 2 = 3. The last argument
  // decides the tail: false keeps it, true ends the text there.
  EXPECT_EQ(s.overlay(1, "EL", 2, false), 3);
  EXPECT_EQ(s, str("hELlo"));
  EXPECT_EQ(s.overlay(2, "X", 1, true), 3);
  EXPECT_EQ(s, str("hEX"));
  EXPECT_EQ(s.overlay(99, "!", 1, true), 4);  // past the end clamps to the end
  EXPECT_EQ(s, str("hEX!"));

  // Fifteen characters and the zero fill 16 bytes exactly, so this append must move to a larger
  // body while its source still points into the old one.
  str self("abcdefghijklmno");
  self.overlay(-1, self.c_str(), 15, true);
  EXPECT_EQ(self, str("abcdefghijklmnoabcdefghijklmno"));
}

TEST(StrTest, Formatting) {
  str s;
  s.format("%d-%s", 42, "x");
  EXPECT_EQ(s, str("42-x"));
  EXPECT_EQ(s.capacity(), 5u);
}

// Formatted text is whole at every length, around the size the formatting first tries and far past it,
// with long arguments between other text and numbers.
TEST(StrTest, FormattedTextOfAnyLengthIsWhole) {
  for (const size_t length : {size_t(4095), size_t(4096), size_t(4097), size_t(70000)}) {
    SCOPED_TRACE(length);
    std::string text(length, 'q');
    // A distinct last character shows whether the end of the text was lost.
    text.back() = 'z';
    const str alone = str::getFormatted("%s", text.c_str());
    EXPECT_EQ(alone.length(), length);
    EXPECT_EQ(alone.capacity(), length + 1);
    EXPECT_EQ(std::string(alone.c_str()), text);

    const std::string second(length / 2, 'r');
    str embedded;
    embedded.format("<%s|%d|%s|%c>", text.c_str(), -17, second.c_str(), '!');
    EXPECT_EQ(std::string(embedded.c_str()), "<" + text + "|-17|" + second + "|!>");
  }
}

TEST(StrTest, CompareOrdersUnsignedBytes) {
  EXPECT_EQ(str("a").compare(str("b")), -1);
  EXPECT_EQ(str("ab").compare(str("a")), 1);
  // The literal is split because "\xC3a" would be read as one longer hex escape. As an unsigned
  // byte 0xC3 is 195, above 'z' at 122; as a signed one it would sort below.
  EXPECT_EQ(str("\xC3"
                "a")
                .compare(str("z")),
            1);
  EXPECT_EQ(str("z").compare(str("\xC3")), -1);
  EXPECT_TRUE(str("z") < str("\xC3"));
  EXPECT_EQ(str().compare(str("")), 0);
  EXPECT_EQ(str().compare(str("x")), -1);
  EXPECT_EQ(str("x").compare(str()), 1);
}

TEST(StrTest, Reading) {
  str s("abc");
  EXPECT_EQ(s[0], 'a');
  // Reading at or past the end gives 0 instead of touching memory outside the text.
  EXPECT_EQ(s[3], 0);
  EXPECT_EQ(s[100], 0);
  EXPECT_EQ(str("  -12abc").to_int(), -12);
  EXPECT_EQ(str().to_int(), 0);
  EXPECT_FLOAT_EQ(str("2.5x").to_float(), 2.5f);
  EXPECT_EQ(str(std::string("ab\0cd", 5).data(), 5).length(), 2u);  // an inner zero ends the text

  str upper("MiXeD 123");
  upper.downcase();
  EXPECT_EQ(upper, str("mixed 123"));
  str none;
  none.downcase();
  none.erase(0, 1);
  EXPECT_EQ(none.capacity(), 0u);  // still no body
}

}  // namespace

TEST(StrTest, BorrowedTextIsNeverKeptByCopiesOrChanges) {
  char text[] = "label";
  str::TStringData storage;
  // The borrowed string uses the caller's storage and points straight at the caller's text, which
  // therefore has to outlive it.
  const str borrowed = str::Borrow(&storage, text, 5);
  EXPECT_TRUE(borrowed.borrowed());
  EXPECT_EQ(borrowed.c_str(), text);
  EXPECT_EQ(borrowed.length(), 5u);

  str copy = borrowed;
  str assigned;
  assigned = borrowed;
  str changed = str::Borrow(&storage, text, 5);
  changed += "!";
  text[0] = 'X';  // the borrow ends: what was taken from it is unchanged
  for (const str* taken : {&copy, &assigned}) {
    EXPECT_FALSE(taken->borrowed());
    EXPECT_STREQ(taken->c_str(), "label");
    EXPECT_EQ(taken->refCount(), 1);
  }
  EXPECT_STREQ(changed.c_str(), "label!");
  EXPECT_STREQ(text, "Xabel");
}
