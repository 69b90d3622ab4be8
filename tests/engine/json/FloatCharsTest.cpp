/*
 * Runs the fallback conversions and the standard library's on the same input and requires equal
 * results. CheckType sends generated values through ExpectSameText, then gives the standard's text
 * for them to ExpectSameRead, and ends with a fixed list of odd texts. Writing and reading are
 * thus judged apart, so a mistake in one cannot hide one in the other. A last test covers a buffer
 * that is too small.
 */
#include <gtest/gtest.h>

#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "engine/json/FloatChars.h"

// The fallback conversions (the web build's) against the standard library's, on awkward values.
namespace {

namespace fallback = engine::float_chars_fallback;

// std::bit_cast needs two types of equal size, so float pairs with uint32_t and double with
// uint64_t.
template <typename T>
using BitsOf = std::conditional_t<sizeof(T) == 4, uint32_t, uint64_t>;

template <typename T>
std::vector<T> AwkwardValues() {
  using L = std::numeric_limits<T>;
  std::vector<T> v = {T(0), -T(0), T(0.1), T(0.2), T(0.3), T(1) / 3, T(2) / 3, T(1), T(-1), T(10), T(100), T(1000),
                      T(1e-5), T(1e-4), T(1e-7), T(1.5e-7), T(123456.0), T(2.675), T(16777216), T(16777217),
                      T(1e15), T(1e16), T(1e17), T(1e21), T(1e22), T(1e23), T(9007199254740993.0),
                      T(123456789012345680.0), T(5e-324), T(2.2250738585072011e-308),
                      L::max(), L::lowest(), L::min(), L::denorm_min(), L::epsilon(), L::infinity(), -L::infinity(),
                      L::quiet_NaN(), -L::quiet_NaN()};
  // Powers of two and their neighbours: the gap below is half the gap above, where shortest digits
  // are easiest to get wrong.
  for (int e = L::min_exponent - L::digits; e <= L::max_exponent - 1; e += 7) {
    // For double, e starts at -1021 - 53 = -1074, whose power is the smallest subnormal; its lower
    // neighbour is zero.
    const T p = std::ldexp(T(1), e);
    v.insert(v.end(), {p, std::nextafter(p, T(0)), std::nextafter(p, L::infinity())});
  }
  // Plenty of arbitrary bit patterns, the same every run.
  std::mt19937_64 random(20240601);
  for (int i = 0; i < 20000; ++i) v.push_back(std::bit_cast<T>(static_cast<BitsOf<T>>(random())));
  return v;
}

template <typename T>
void ExpectSameText(T v) {
  // to_chars writes no terminating zero, so the strings are cut at the returned pointer.
  char want[64], got[64];
  const auto w = std::to_chars(want, want + sizeof want, v);
  const auto g = fallback::ToChars(got, got + sizeof got, v);
  ASSERT_EQ(std::string(want, w.ptr), std::string(got, g.ptr)) << "shortest text of " << std::string(want, w.ptr);
  const auto ws = std::to_chars(want, want + sizeof want, v, std::chars_format::scientific);
  const auto gs = fallback::ToCharsScientific(got, got + sizeof got, v);
  ASSERT_EQ(std::string(want, ws.ptr), std::string(got, gs.ptr)) << "scientific text of " << std::string(want, ws.ptr);
}

template <typename T>
void ExpectSameRead(const std::string& text) {
  // Standard from_chars leaves its output alone on failure, so a fallback that writes there shows
  // up as something other than 42.
  T want = T(42), got = T(42);
  const auto w = std::from_chars(text.data(), text.data() + text.size(), want);
  const auto g = fallback::FromChars(text.data(), text.data() + text.size(), got);
  EXPECT_EQ(w.ec, g.ec) << "'" << text << "'";
  EXPECT_EQ(w.ptr - text.data(), g.ptr - text.data()) << "characters read of '" << text << "'";
  // NaNs are held to their sign, not to their payload bits; other values must match bit for bit,
  // so -0 differs from 0.
  if (std::isnan(want)) {
    EXPECT_TRUE(std::isnan(got)) << "'" << text << "'";
    EXPECT_EQ(std::signbit(want), std::signbit(got)) << "'" << text << "'";
  } else {
    EXPECT_EQ(std::bit_cast<BitsOf<T>>(want), std::bit_cast<BitsOf<T>>(got))
        << "'" << text << "' read as " << want << " and " << got;
  }
}

template <typename T>
void CheckType() {
  for (const T v : AwkwardValues<T>()) {
    ExpectSameText(v);
    // An ASSERT in the helper returns from the helper alone; without this check one broken
    // conversion would be reported for thousands of values.
    if (::testing::Test::HasFatalFailure()) return;
    char text[64];
    ExpectSameRead<T>(std::string(text, std::to_chars(text, text + sizeof text, v).ptr));
  }
  // Texts the readers must agree on: partial numbers, ranges, non-finite words, what is no number.
  for (const char* text :
       {"1", "-1", "1.", ".5", "-.5", "5e", "5e+", "1e-2", "1E5", "1e400", "-1e400", "1e-400", "-1e-400", "1e-310",
        "1e-45", "3.4028236e38", "0.000", "0e999", "inf", "-inf", "INF", "infinity", "infinit", "nan", "-nan",
        "nan(123)", "NaN", "0x1p3", "-0x10", " 1", "+1", "-+1", "--1", "", "-", ".", "e5", "abc", "1_000", "12abc",
        "0.30000000000000004", "2.4703282292062327e-324", "2.4703282292062328e-324",
        "179769313486231580793728971405303415079934132710037826936173778980444968292764750946649017977587207096330286416692887910946555547851940402630657488671505820681908902000708383676273854845817711531764475730270069855571366959622842914819860834936475292719074168444365510704342711559699508093042880177904174497791.9999999"}) {
    // The type decides what a text tests: 1e-310 underflows for float but is a subnormal double.
    ExpectSameRead<T>(text);
  }
}

TEST(FloatCharsTest, FallbackFloatMatchesStandardLibrary) { CheckType<float>(); }

TEST(FloatCharsTest, FallbackDoubleMatchesStandardLibrary) { CheckType<double>(); }

TEST(FloatCharsTest, TooSmallBufferIsReported) {
  char text[4];
  // "0.1234" takes six characters and the buffer has four.
  const auto r = fallback::ToChars(text, text + sizeof text, 0.1234);
  EXPECT_EQ(r.ec, std::errc::value_too_large);
  EXPECT_EQ(r.ptr, text + sizeof text);
}

}  // namespace
