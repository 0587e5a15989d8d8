// Padding, trimming, centring and upper-casing.
#include "common/text.h"

#include <gtest/gtest.h>

namespace {

TEST(TextTest, PaddingNeverShortens) {
  EXPECT_EQ(PadRight("0123456789", 5), "0123456789");
  EXPECT_EQ(PadRight("0123456789", 12), "0123456789  ");
  EXPECT_EQ(PadRightWith("ab", '.', 4), "ab..");
  EXPECT_EQ(PadRight("", 0), "");
}

TEST(TextTest, TrimmingTakesControlCharactersButNotFF) {
  const struct {
    std::string in, left, right, both;
  } cases[] = {
      {" \t\x01x y\r\n ", "x y\r\n ", " \t\x01x y", "x y"},
      {"\xFFx\xFF", "\xFFx\xFF", "\xFFx\xFF", "\xFFx\xFF"},
      {"   ", "", "", ""},
      {"", "", "", ""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(TrimLeft(c.in), c.left) << c.in;
    EXPECT_EQ(TrimRight(c.in), c.right) << c.in;
    EXPECT_EQ(TrimBoth(c.in), c.both) << c.in;
  }
}

TEST(TextTest, CentringPutsTheOddSurplusOnTheRight) {
  EXPECT_EQ(CenterBlank("abc", 10), "   abc    ");
  EXPECT_EQ(CenterBlank("abcd", 10), "   abcd   ");
  EXPECT_EQ(CenterWith("ab", '-', 5), "-ab--");
  EXPECT_EQ(CenterBlank("too long", 3), "too long");
}

TEST(TextTest, UpperCasingUsesTheBuiltInTable) {
  SetUpCaseMapping();  // the layer gives no country map
  const struct {
    unsigned char in, out;
  } cases[] = {
      {'a', 'A'},   {'z', 'Z'},   {'A', 'A'},   {'{', '{'},
      {0x81, 0x9A},  // u umlaut
      {0x82, 0x45},  // e acute becomes a plain E, not the accented capital
      {0x84, 0x8E},  // a umlaut
      {0x87, 0x80},  // c cedilla
      {0x91, 0x92},  // ae
      {0x98, 0x59},  // y umlaut
      {0xA4, 0xA5},  // n tilde
      {0xA5, 0xA5},  {0xA6, 0xA6},  {0xE1, 0xE1},  {0xFF, 0xFF},
  };
  for (const auto& c : cases)
    EXPECT_EQ(static_cast<unsigned char>(UpperChar(static_cast<char>(c.in))), c.out) << int(c.in);
  EXPECT_EQ(UpperString("caf\x82 m\x94rva"), "CAFE M\x99RVA");
}

}  // namespace
