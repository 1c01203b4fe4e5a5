/*
 * Checks how RLocalizer writes an int in digit groups. FormatGroups is called directly with good
 * and bad format strings, while LocalizeNumber picks its format from the string table of the live
 * TPlatform. A test that needs grouping therefore has to load a table first, which the fixture
 * writes into a file sandbox.
 */
#include "toolkit/util/localizer.h"

#include <gtest/gtest.h>

#include "platform/platform.h"
#include "support/documents.h"
#include "support/filesandbox.h"
#include "xml/stringtable.h"

namespace {

TEST(Localizer, FormatsTakeOnlyWholeNumbersAndNoMoreThanTheValues) {
  const int values[] = {12, 5, 7};
  struct Case {
    const char* format;
    int count;
    const char* expected;  // null: refused
  };
  // Taken are %d, zero-padded widths such as %03d, and %%. Values may be left over, as when "%d"
  // with three of them gives "12", but a format that asks for more than count is refused.
  for (const Case& c : {
           Case{"%d", 1, "12"},
           Case{"%d.%03d", 2, "12.005"},
           Case{"%d %02d %d", 3, "12 05 7"},
           Case{"%d", 3, "12"},
           Case{"100%% of %d", 1, "100% of 12"},
           Case{"#####", 1, "#####"},
           Case{"%010d", 1, "0000000012"},
           Case{"%d,%03d", 1, nullptr},
           Case{"%s", 1, nullptr},
           Case{"%n", 1, nullptr},
           Case{"%x", 1, nullptr},
           Case{"%5d", 1, nullptr},
           Case{"%-3d", 1, nullptr},
           Case{"%*d", 1, nullptr},
           Case{"%ld", 1, nullptr},
           Case{"%0d", 1, nullptr},
           Case{"%0100d", 1, nullptr},
           Case{"%03", 1, nullptr},
           Case{"ends with %", 1, nullptr},
       }) {
    // The preset text shows that a refusal leaves out untouched.
    str out = "unchanged";
    const bool taken = RLocalizer::FormatGroups(c.format, values, c.count, out);
    EXPECT_EQ(taken, c.expected != nullptr) << c.format;
    EXPECT_EQ(out, str(c.expected ? c.expected : "unchanged")) << c.format;
  }
  str wide;
  ASSERT_TRUE(RLocalizer::FormatGroups("%099d", values, 1, wide));
  EXPECT_EQ(wide.length(), 99u);
}

class LocalizerTest : public testing::Test {
 protected:
  void LoadTable(const char* thousands) {
    // The percent signs are doubled because LocalizeNumber needs %d after the table lookup;
    // FormatGroups itself would turn %%d into a literal "%d".
    mSandbox.Write("assets/strings.xml",
                   StringTableDocument({{"localizer_number_tens_format", "%%d"},
                                        {"localizer_number_thousands_format", thousands},
                                        {"localizer_number_millions_format", "%%d.%%03d.%%03d"},
                                        {"localizer_number_billions_format", "%%d.%%03d.%%03d.%%03d"}}));
    mSandbox.Rescan();
    ASSERT_TRUE(mPlatform.GetStringTable()->LoadStringTable("strings.xml"));
  }

  FileSandbox mSandbox;
  TPlatform mPlatform;
};

TEST_F(LocalizerTest, GroupsComeFromTheFormatOfTheNumbersMagnitude) {
  LoadTable("%%d.%%03d");
  struct Case {
    int n;
    const char* expected;
  };
  // 999 still takes the tens format and 1000 the thousands one. A negative number stays ungrouped:
  // -5000, not -5.000.
  for (const Case& c :
       {Case{0, "0"}, Case{999, "999"}, Case{-5000, "-5000"}, Case{1000, "1.000"}, Case{999999, "999.999"},
        Case{1234567, "1.234.567"}, Case{2000345678, "2.000.345.678"}, Case{2147483647, "2.147.483.647"}}) {
    EXPECT_EQ(RLocalizer::LocalizeNumber(c.n), str(c.expected)) << c.n;
  }
}

TEST_F(LocalizerTest, AHostileOrMissingFormatGivesThePlainNumberOrTheMissingLabel) {
  LoadTable("%%s%%s%%n");
  EXPECT_EQ(RLocalizer::LocalizeNumber(1234), str("1234"));
  EXPECT_EQ(RLocalizer::LocalizeNumber(12), str("12"));
  mSandbox.Write("assets/empty.xml", StringTableDocument({}));
  mSandbox.Rescan();
  ASSERT_TRUE(mPlatform.GetStringTable()->LoadStringTable("empty.xml"));
  // The label has no conversions, so the 7 itself does not appear.
  EXPECT_EQ(RLocalizer::LocalizeNumber(7), str("#####"));
}

TEST(Localizer, WithoutAPlatformTheNumberIsPlain) {
  EXPECT_EQ(RLocalizer::LocalizeNumber(1234567), str("1234567"));
}

}  // namespace
