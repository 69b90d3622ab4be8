/*
 * Checks number text in both directions: shortest text that reads back exactly, text with a fixed
 * count of decimals, and strict parsing of reals and integers. Most tests walk a table and compare
 * results exactly, while one sends pseudo-random bit patterns out through the writers and back
 * through the parsers. The locale fixture runs one shared set of checks first under a
 * decimal-comma C++ locale and then under a C locale. Both are process-wide state, so it puts them
 * back after each test.
 */
#include <gtest/gtest.h>

#include <bit>
#include <clocale>
#include <cmath>
#include <cstdio>
#include <limits>
#include <locale>
#include <random>
#include <sstream>
#include <stdexcept>

#include "engine/json/NumberText.h"

namespace {

constexpr float kFloatInf = std::numeric_limits<float>::infinity();
constexpr double kDoubleInf = std::numeric_limits<double>::infinity();

TEST(NumberTextTest, FloatShortestTextLayout) {
  struct Case {
    float value;
    const char* text;
  };
  // The text holds the fewest digits that single out the float, and zeros fill the places they do
  // not reach. Floats near 123456792 lie 8 apart, so the eight digits 12345679 are enough and the
  // ninth place becomes 0.
  const Case cases[] = {
      {0.1f, "0.1"},
      {3.0f, "3.0"},  // integral values keep a point so they read back as real numbers
      {-1.5f, "-1.5"},
      {0.0f, "0.0"},
      {-0.0f, "-0.0"},
      {0.0001f, "0.0001"},  // plain notation down to three zeros after the point
      {0.00001f, "1E-05"},
      {1e-7f, "1E-07"},
      {123456792.0f, "123456790.0"},  // nine places before the point stay plain
      {1e9f, "1E+09"},
      {16777216.0f, "16777216.0"},
      {std::numeric_limits<float>::max(), "3.4028235E+38"},
      {std::numeric_limits<float>::min(), "1.1754944E-38"},
      {std::numeric_limits<float>::denorm_min(), "1E-45"},
      {std::numeric_limits<float>::quiet_NaN(), "NaN"},
      {kFloatInf, "Infinity"},
      {-kFloatInf, "-Infinity"},
  };
  for (const Case& c : cases) {
    // Comparing text lets the table hold NaN, which equals nothing, and tells -0.0 from 0.0, which
    // are equal as numbers.
    EXPECT_EQ(engine::FloatToShortestText(c.value), c.text);
  }
}

TEST(NumberTextTest, DoubleShortestTextLayout) {
  struct Case {
    double value;
    const char* text;
  };
  // 0.1 + 0.2 lands one double above the one nearest 0.3, so it needs all seventeen digits.
  const Case cases[] = {
      {0.1, "0.1"},
      {0.1 + 0.2, "0.30000000000000004"},
      {2.0, "2.0"},
      {-1e-5, "-1E-05"},
      {1e16, "10000000000000000.0"},  // seventeen places before the point stay plain
      {1e17, "1E+17"},
      {std::numeric_limits<double>::max(), "1.7976931348623157E+308"},
      {std::numeric_limits<double>::denorm_min(), "5E-324"},
      {-kDoubleInf, "-Infinity"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(engine::DoubleToShortestText(c.value), c.text);
  }
}

TEST(NumberTextTest, ShortestTextReadsBackToTheSameBits) {
  // The fixed seed gives the same patterns on each run, so a failure can be repeated.
  std::mt19937_64 rng(7);
  for (int i = 0; i < 200000; ++i) {
    // Random bits, unlike random values, spread over the whole exponent range, subnormals
    // included. One float pattern in 256 is an infinity or a NaN and is skipped.
    const auto bits32 = static_cast<uint32_t>(rng());
    const float f = std::bit_cast<float>(bits32);
    if (std::isfinite(f)) {
      float back = 0;
      const std::string text = engine::FloatToShortestText(f);
      ASSERT_TRUE(engine::ParseFloat(text, back)) << text;
      // Bits are compared because == would accept 0.0 for -0.0.
      ASSERT_EQ(std::bit_cast<uint32_t>(back), bits32) << text;
    }
    const uint64_t bits64 = rng();
    const double d = std::bit_cast<double>(bits64);
    if (std::isfinite(d)) {
      double back = 0;
      const std::string text = engine::DoubleToShortestText(d);
      ASSERT_TRUE(engine::ParseDouble(text, back)) << text;
      ASSERT_EQ(std::bit_cast<uint64_t>(back), bits64) << text;
    }
  }
}

// Halves round away from zero on the shortest decimal form of the value, the number as it is
// written, not on the binary fraction below it.
TEST(NumberTextTest, FormatFixedRoundsHalvesAwayFromZero) {
  struct Case {
    double value;
    int decimals;
    const char* text;
  };
  // 0.0004999 at three decimals drops 4999 and stays 0.000, while 0.0005 drops a lone 5 and goes
  // up to 0.001. Places beyond the shortest digits are filled with zeros, so 0.1 at twenty
  // decimals shows nothing of the binary tail it is stored with.
  const Case cases[] = {
      {1.005, 2, "1.01"},  // stored as 1.00499999999999989..., written 1.005
      {2.675, 2, "2.68"},
      {2.5, 0, "3"},
      {-2.5, 0, "-3"},
      {0.5, 0, "1"},
      {1.5, 0, "2"},
      {-0.125, 2, "-0.13"},
      {0.125, 2, "0.13"},
      {0.0, 2, "0.00"},
      {-0.0, 2, "0.00"},
      {-0.001, 2, "0.00"},  // rounds to zero: no sign
      {-0.005, 2, "-0.01"},
      {0.0005, 3, "0.001"},
      {0.0004999, 3, "0.000"},
      {1e-10, 3, "0.000"},
      {9.995, 2, "10.00"},  // carry through the point
      {99.5, 0, "100"},
      {0.5, 2, "0.50"},
      {0.1 + 0.2, 2, "0.30"},
      {1234567.891, 3, "1234567.891"},
      {12.0, 0, "12"},
      {1e21, 2, "1000000000000000000000.00"},
      {0.1, 20, "0.10000000000000000000"},
      {std::nan(""), 2, "NaN"},
      {-kDoubleInf, 2, "-Infinity"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(engine::FormatFixed(c.value, c.decimals), c.text);
  }
}

TEST(NumberTextTest, FormatFixedOfFloatRoundsTheFloatsOwnDecimal) {
  // 2.675f is 2.67499995...; its widening to double has a longer shortest form below the half.
  EXPECT_EQ(engine::FormatFixed(2.675f, 2), "2.68");
  // As a double the value is written 2.674999952316284; its third decimal is 4, so it goes down.
  EXPECT_EQ(engine::FormatFixed(static_cast<double>(2.675f), 2), "2.67");
  EXPECT_EQ(engine::FormatFixed(1.005f, 2), "1.01");
  EXPECT_EQ(engine::FormatFixed(0.5f, 2), "0.50");
  EXPECT_EQ(engine::FormatFixed(-0.0004f, 3), "0.000");
}

TEST(NumberTextTest, FormatFixedRejectsDecimalsOutOfRange) {
  // These are the nearest values outside the accepted range of 0 to 99.
  for (int decimals : {-1, 100}) {
    try {
      engine::FormatFixed(1.0, decimals);
      ADD_FAILURE() << "no exception for " << decimals;
    } catch (const std::invalid_argument& e) {
      EXPECT_NE(std::string(e.what()).find("got " + std::to_string(decimals)), std::string::npos)
          << e.what();
    }
  }
  // One digit, the point and 99 decimals make 101 characters.
  EXPECT_EQ(engine::FormatFixed(1.0, 99).size(), 101u);
}

TEST(NumberTextTest, ParseFloatAndDouble) {
  struct Case {
    const char* text;
    bool ok;
    double value;  // exact in float too
  };
  // The whole text must be one number with at most one sign, and only blanks may surround it.
  // Where strtod would stop early and return 1 for "1e" or "1 2", these parsers fail.
  const Case cases[] = {
      {"1.5", true, 1.5},        {"  -2e3\t\n", true, -2000},
      {"+0.25", true, 0.25},     {".5", true, 0.5},
      {"5.", true, 5},           {"1E2", true, 100},
      {"inf", true, kDoubleInf}, {"", false, 0},
      {"   ", false, 0},         {"+", false, 0},
      {"+-1", false, 0},         {"++1", false, 0},
      {"- 1", false, 0},         {"1,5", false, 0},  // a decimal comma is never read
      {"1.5x", false, 0},        {"1 2", false, 0},
      {"0x10", false, 0},        {"1e", false, 0},
      {"1e400", false, 0},  // overflows both
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    // No row expects 42, so a parser that writes its output on failure is caught.
    float f = 42.0f;
    double d = 42.0;
    EXPECT_EQ(engine::ParseFloat(c.text, f), c.ok);
    EXPECT_EQ(engine::ParseDouble(c.text, d), c.ok);
    EXPECT_EQ(f, c.ok ? static_cast<float>(c.value) : 42.0f);  // untouched on failure
    EXPECT_EQ(d, c.ok ? c.value : 42.0);
  }
}

TEST(NumberTextTest, ParseRealOverflowFailsButUnderflowReadsAsSignedZero) {
  float f = 1;
  // The largest float is about 3.4e38. At the other end the smallest is about 1.4e-45, so 1e-50
  // rounds to zero and still counts as read.
  EXPECT_FALSE(engine::ParseFloat("1e39", f));
  EXPECT_FALSE(engine::ParseFloat("-1e39", f));
  ASSERT_TRUE(engine::ParseFloat("1e-50", f));
  EXPECT_EQ(std::bit_cast<uint32_t>(f), 0u);
  // This is -1e-50 written the long way; the zero it rounds to keeps the sign.
  ASSERT_TRUE(engine::ParseFloat(" -0.00001e-45 ", f));
  EXPECT_TRUE(f == 0 && std::signbit(f));
  // 1e-45 is more than half of the smallest subnormal, so it rounds up to it and not down to zero.
  ASSERT_TRUE(engine::ParseFloat("1e-45", f));
  EXPECT_EQ(f, std::numeric_limits<float>::denorm_min());

  double d = 1;
  EXPECT_TRUE(engine::ParseDouble("1e39", d));
  EXPECT_FALSE(engine::ParseDouble("1e309", d));
  ASSERT_TRUE(engine::ParseDouble("-1e-400", d));
  EXPECT_TRUE(d == 0 && std::signbit(d));
}

TEST(NumberTextTest, ParseIntegers) {
  struct Case {
    const char* text;
    bool ok32, ok64;
    int64_t value;
  };
  // The rows sit on both edges of each width: 2147483648 is one too many for 32 bits but fits 64.
  // "1.0" and "1e3" fail although their values are whole.
  const Case cases[] = {
      {"42", true, true, 42},
      {" -7 ", true, true, -7},
      {"+2147483647", true, true, 2147483647},
      {"-2147483648", true, true, -2147483648LL},
      {"2147483648", false, true, 2147483648LL},
      {"9223372036854775807", false, true, INT64_MAX},
      {"-9223372036854775808", false, true, INT64_MIN},
      {"9223372036854775808", false, false, 0},
      {"1.0", false, false, 0},
      {"1e3", false, false, 0},
      {"", false, false, 0},
      {"+-3", false, false, 0},
      {"0x1F", false, false, 0},
      {"12a", false, false, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    int32_t i32 = 99;
    int64_t i64 = 99;
    EXPECT_EQ(engine::ParseInt32(c.text, i32), c.ok32);
    EXPECT_EQ(engine::ParseInt64(c.text, i64), c.ok64);
    EXPECT_EQ(i32, c.ok32 ? c.value : 99);
    EXPECT_EQ(i64, c.ok64 ? c.value : 99);
  }
}

// Grouping and a decimal comma, as a German or French user's settings would have them.
struct CommaNumpunct : std::numpunct<char> {
  char do_decimal_point() const override { return ','; }
  char do_thousands_sep() const override { return '.'; }
  // The char holds the value 3, not the digit '3': groups of three, repeated leftwards, so 1234.5
  // prints as 1.234,5.
  std::string do_grouping() const override { return "\3"; }
};

class DecimalCommaLocaleTest : public ::testing::Test {
 protected:
  // Runs even when the body left early through a failed ASSERT or a skip, so later tests start
  // from the C locale.
  void TearDown() override {
    std::locale::global(std::locale::classic());
    std::setlocale(LC_ALL, "C");
  }

  static void ExpectDotSeparator() {
    EXPECT_EQ(engine::FloatToShortestText(1234.5f), "1234.5");
    EXPECT_EQ(engine::DoubleToShortestText(0.25), "0.25");
    EXPECT_EQ(engine::FormatFixed(1234.5, 2), "1234.50");
    EXPECT_EQ(engine::FormatFixed(0.125f, 3), "0.125");
    float f = 0;
    EXPECT_TRUE(engine::ParseFloat("1234.5", f));
    EXPECT_EQ(f, 1234.5f);
    EXPECT_FALSE(engine::ParseFloat("1234,5", f));
    double d = 0;
    EXPECT_TRUE(engine::ParseDouble("0.25", d));
    EXPECT_EQ(d, 0.25);
    int32_t i = 0;
    // A stream with '.' as its thousands separator would read this as 1234.
    EXPECT_FALSE(engine::ParseInt32("1.234", i));
  }
};

TEST_F(DecimalCommaLocaleTest, GlobalCppLocale) {
  // The locale takes ownership of the facet and deletes it, so there is no delete here.
  std::locale::global(std::locale(std::locale::classic(), new CommaNumpunct));
  // A stream takes the global locale when it is constructed, so the probe must come after the
  // switch.
  std::ostringstream probe;
  probe << 1234.5;
  ASSERT_EQ(probe.str(), "1.234,5") << "the decimal-comma locale is not in force";
  ExpectDotSeparator();
}

TEST_F(DecimalCommaLocaleTest, ProcessCLocale) {
  const char* installed = nullptr;
  // Installed names differ between systems. setlocale returns null for an unknown one and leaves
  // the current locale alone.
  for (const char* name : {"de_DE.UTF-8", "de_DE.utf8", "de_DE", "fr_FR.UTF-8", "fr_FR.utf8"}) {
    if (std::setlocale(LC_ALL, name) != nullptr) {
      installed = name;
      break;
    }
  }
  if (installed == nullptr) GTEST_SKIP() << "no decimal-comma C locale is installed";
  char probe[16];
  std::snprintf(probe, sizeof probe, "%.1f", 0.5);
  // Without this proof the checks below could pass with a point still in force.
  ASSERT_STREQ(probe, "0,5") << installed << " does not use a decimal comma";
  ExpectDotSeparator();
}

}  // namespace
