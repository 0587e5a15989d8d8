// Number conversions of the prompts and the configuration files.
#include "common/number_text.h"

#include <gtest/gtest.h>

namespace {

// Leading blanks are skipped but trailing ones are not; '$' means hex in either case and may
// follow a sign; hex digits without '$' fail; a decimal past 2147483647 fails, while $FFFFFFFF is
// taken as the 32-bit pattern and gives -1.
TEST(NumberTextTest, WholeNumbers) {
  const struct {
    const char* text;
    bool valid;
    std::int32_t value;
  } cases[] = {
      {"60", true, 60},        {" 60", true, 60},     {"60 ", false, 0},   {"-5", true, -5},
      {"+7", true, 7},         {"$1F", true, 31},     {"$ff", true, 255},  {"-$10", true, -16},
      {"", false, 0},          {"   ", false, 0},     {"-", false, 0},     {"$", false, 0},
      {"1F", false, 0},        {"6 0", false, 0},     {"2147483647", true, 2147483647},
      {"2147483648", false, 0}, {"-2147483648", true, INT32_MIN}, {"$FFFFFFFF", true, -1},
      {"99999999999", false, 0},
  };
  for (const auto& c : cases) {
    std::int32_t value = 0;
    EXPECT_EQ(ValLongInt(c.text, value), c.valid) << '"' << c.text << '"';
    // The value is compared only for valid text; these cases set no expectation for what a failed
    // conversion leaves in value.
    if (c.valid) {
      EXPECT_EQ(value, c.value) << c.text;
    }
  }
}

// The 16-bit form rejects 32768 and 40000 rather than wrapping them.
TEST(NumberTextTest, SixteenBitNumbers) {
  const struct {
    const char* text;
    bool valid;
    std::int16_t value;
  } cases[] = {
      {"32767", true, 32767}, {"32768", false, 0}, {"40000", false, 0}, {"-32768", true, -32768},
      {"$7FFF", true, 32767},
  };
  for (const auto& c : cases) {
    std::int16_t value = 0;
    EXPECT_EQ(ValInteger(c.text, value), c.valid) << c.text;
    if (c.valid) {
      EXPECT_EQ(value, c.value) << c.text;
    }
  }
}

// A leading or trailing dot is accepted, but a lone dot, an exponent without digits, a trailing
// blank and a result out of double range (1e999) are rejected.
TEST(NumberTextTest, Reals) {
  const struct {
    const char* text;
    bool valid;
    double value;
  } cases[] = {
      {"1.5E0", true, 1.5}, {"15e-1", true, 1.5}, {" 2", true, 2.0},  {"-0.25", true, -0.25},
      {"1.", true, 1.0},    {".5", true, 0.5},    {".", false, 0},    {"", false, 0},
      {"1E", false, 0},     {"1.5 ", false, 0},   {"E5", false, 0},   {"1e999", false, 0},
  };
  for (const auto& c : cases) {
    double value = 0;
    EXPECT_EQ(ValReal(c.text, value), c.valid) << '"' << c.text << '"';
    if (c.valid) {
      EXPECT_DOUBLE_EQ(value, c.value) << c.text;
    }
  }
}

// Output is rounded to the given decimals and padded with zeros, so 1.619 at 4 becomes "1.6190".
TEST(NumberTextTest, RealTextRoundsToTheDecimals) {
  EXPECT_EQ(RealText(1.619, 4), "1.6190");
  EXPECT_EQ(RealText(-2.5, 1), "-2.5");
  EXPECT_EQ(RealText(0.00004, 4), "0.0000");
  EXPECT_EQ(RealText(-0.00004, 4), "0.0000");  // no sign on a value that rounds to zero
  EXPECT_EQ(RealText(12, 0), "12");
}

}  // namespace
