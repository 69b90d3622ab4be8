/*
 * Converts floats and doubles to and from text in the format of std::to_chars and std::from_chars,
 * independent of the process locale. The fallback namespace is compiled everywhere; the functions
 * at the end use the standard library where it announces floating-point support, and the fallback
 * otherwise. Writing goes from ShortestDigits through Fixed or Scientific to Put, which checks the
 * space. Reading goes through Parse, which narrows the C library's reader to what std::from_chars
 * accepts.
 */
#include "engine/json/FloatChars.h"

#define FMT_HEADER_ONLY
#include <fmt/format.h>
#include <locale.h>
#include <stdlib.h>

#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <string>
#include <system_error>

namespace engine {

namespace float_chars_fallback {
namespace {

// A finite number as its shortest round-trip digits d1d2d3... (no leading or trailing zeros, "0"
// for zero) with the value d1.d2d3... × 10^exponent.
struct Digits {
  bool negative = false;
  std::string digits;
  // Power of ten of the first digit: 0.00125 is digits "125" with exponent -3.
  int exponent = 0;
};

template <typename T>
Digits ShortestDigits(T v) {
  // {fmt} writes the shortest round-trip digits, in plain or exponent form; only the form differs
  // from std::to_chars, so the digits and the exponent are read back out of its text.
  const std::string text = fmt::format("{}", v);
  // Trace for "0.00125": the digits gathered are "000125" with point 1; dropping three leading
  // zeros makes point -2, and the exponent becomes -2 - 1 + 0 = -3. For "1e+16", point is 1 and
  // the exponent 1 - 1 + 16 = 16.
  Digits d;
  size_t i = 0;
  if (text[i] == '-') {
    d.negative = true;
    ++i;
  }
  int point = -1;  // digits before the decimal point
  for (; i < text.size() && text[i] != 'e'; ++i) {
    if (text[i] == '.') {
      point = static_cast<int>(d.digits.size());
    } else {
      d.digits += text[i];
    }
  }
  if (point < 0) point = static_cast<int>(d.digits.size());
  int exponent = 0;
  if (i < text.size()) exponent = std::atoi(text.c_str() + i + 1);  // "e-07", "e+16"
  const size_t lead = d.digits.find_first_not_of('0');
  // Only zero has no other digit. The sign is already recorded, so -0.0 is written as "-0".
  if (lead == std::string::npos) {
    d.digits = "0";
    return d;
  }
  d.digits.erase(0, lead);
  point -= static_cast<int>(lead);
  // Trailing zeros can go without touching point, which was counted from the front: "1200" becomes
  // "12" and keeps exponent 3.
  d.digits.erase(d.digits.find_last_not_of('0') + 1);
  d.exponent = point - 1 + exponent;
  return d;
}

std::string Scientific(const Digits& d) {
  std::string out = d.negative ? "-" : "";
  out += d.digits[0];
  if (d.digits.size() > 1) {
    out += '.';
    out.append(d.digits, 1);
  }
  out += d.exponent < 0 ? "e-" : "e+";
  const std::string magnitude = std::to_string(std::abs(d.exponent));
  // The exponent has at least two digits, as in "1e+05".
  if (magnitude.size() < 2) out += '0';
  return out + magnitude;
}

template <typename T>
std::string Fixed(const Digits& d, T v) {
  std::string out = d.negative ? "-" : "";
  const int count = static_cast<int>(d.digits.size());
  if (d.exponent >= 0) {
    // Digits before the decimal point: "12345" with exponent 2 has three, giving "123.45". When no
    // digits are left for the fraction, v itself is formatted, sign included, so the prefix in out
    // is not used.
    const int whole = d.exponent + 1;
    // An integral value is written with all its exact digits, as std::to_chars does, not with
    // zeros after the shortest ones ("67108872", not "67108870").
    if (count <= whole) return fmt::format("{:.0f}", v);
    return out + d.digits.substr(0, whole) + "." + d.digits.substr(whole);
  }
  // Exponent -3 puts two zeros after the point: "125" becomes "0.00125".
  return out + "0." + std::string(-d.exponent - 1, '0') + d.digits;
}

// Reads the sign bit instead of comparing with zero, because a NaN compares false with everything.
std::string NonFinite(double v) {
  const char* sign = std::signbit(v) ? "-" : "";
  return std::string(sign) + (std::isnan(v) ? "nan" : "inf");
}

std::to_chars_result Put(char* first, char* last, const std::string& text) {
  // Text that does not fit is refused whole, leaving the buffer untouched. No terminating null is
  // written on success either.
  if (static_cast<size_t>(last - first) < text.size()) return {last, std::errc::value_too_large};
  std::memcpy(first, text.data(), text.size());
  return {first + text.size(), std::errc{}};
}

template <typename T>
std::to_chars_result Shortest(char* first, char* last, T v) {
  // Must come first, as ShortestDigits expects digits and would misread "inf" or "nan".
  if (!std::isfinite(v)) return Put(first, last, NonFinite(v));
  const Digits d = ShortestDigits(v);
  // As std::to_chars: the shorter of the two forms, plain on a tie.
  std::string fixed = Fixed(d, v), scientific = Scientific(d);
  // 10000 ties with "1e+04" at five characters and stays plain, while 100000 is longer than
  // "1e+05" and turns scientific.
  return Put(first, last, fixed.size() <= scientific.size() ? fixed : scientific);
}

template <typename T>
std::to_chars_result ShortestScientific(char* first, char* last, T v) {
  if (!std::isfinite(v)) return Put(first, last, NonFinite(v));
  return Put(first, last, Scientific(ShortestDigits(v)));
}

// The C library's reader, with '.' as the decimal point whatever the process locale says.
locale_t CLocale() {
  // Created once on first use and kept for the life of the process.
  static const locale_t c = newlocale(LC_NUMERIC_MASK, "C", static_cast<locale_t>(0));
  return c;
}
// The unnamed last parameter only picks the overload. Floats get their own reader because going
// through double could round twice.
float Read(const char* text, char** end, float) { return strtof_l(text, end, CLocale()); }
double Read(const char* text, char** end, double) { return strtod_l(text, end, CLocale()); }

// Returns the end of the text it used. On any error v keeps its old value.
template <typename T>
std::from_chars_result Parse(const char* first, const char* last, T& v) {
  const char* p = first;
  const bool negative = p != last && *p == '-';
  if (negative) ++p;
  // std::from_chars takes no white space and no '+', and reads "0x1p3" as the number 0.
  if (p == last || std::isspace(static_cast<unsigned char>(*p)) || *p == '+' || *p == '-')
    return {first, std::errc::invalid_argument};
  if (*p == '0' && last - p > 1 && (p[1] == 'x' || p[1] == 'X')) {
    // Parsing stops at the 'x', so "-0x1p3" yields -0 and the rest is left to the caller.
    v = negative ? -T(0) : T(0);
    return {p + 1, std::errc{}};
  }
  // The C reader needs a terminating null, which the caller's range need not have.
  const std::string text(first, last);
  char* end = nullptr;
  const T value = Read(text.c_str(), &end, T{});
  const size_t length = static_cast<size_t>(end - text.c_str());
  if (length == 0) return {first, std::errc::invalid_argument};
  const std::string_view read(first, length);
  // Infinity is accepted only when spelled out: "inf" contains an 'i', whereas "1e999" does not
  // and is reported as overflow.
  if (std::isinf(value) && read.find_first_of("iI") == std::string_view::npos)
    return {first + length, std::errc::result_out_of_range};
  // Tells underflow from a real zero by the digits before the exponent: "1e-999" has a 1 there and
  // is out of range, while "0e5" has only a zero and is valid.
  if (value == 0 && read.substr(0, read.find_first_of("eE")).find_first_of("123456789") != std::string_view::npos)
    return {first + length, std::errc::result_out_of_range};
  v = value;
  return {first + length, std::errc{}};
}

}  // namespace

std::to_chars_result ToChars(char* first, char* last, float v) { return Shortest(first, last, v); }
std::to_chars_result ToChars(char* first, char* last, double v) { return Shortest(first, last, v); }
std::to_chars_result ToCharsScientific(char* first, char* last, float v) { return ShortestScientific(first, last, v); }
std::to_chars_result ToCharsScientific(char* first, char* last, double v) { return ShortestScientific(first, last, v); }
std::from_chars_result FromChars(const char* first, const char* last, float& v) { return Parse(first, last, v); }
std::from_chars_result FromChars(const char* first, const char* last, double& v) { return Parse(first, last, v); }

}  // namespace float_chars_fallback

#if defined(__cpp_lib_to_chars)
std::to_chars_result ToChars(char* first, char* last, float v) { return std::to_chars(first, last, v); }
std::to_chars_result ToChars(char* first, char* last, double v) { return std::to_chars(first, last, v); }
std::to_chars_result ToCharsScientific(char* first, char* last, float v) {
  return std::to_chars(first, last, v, std::chars_format::scientific);
}
std::to_chars_result ToCharsScientific(char* first, char* last, double v) {
  return std::to_chars(first, last, v, std::chars_format::scientific);
}
std::from_chars_result FromChars(const char* first, const char* last, float& v) { return std::from_chars(first, last, v); }
std::from_chars_result FromChars(const char* first, const char* last, double& v) { return std::from_chars(first, last, v); }
#else
std::to_chars_result ToChars(char* first, char* last, float v) { return float_chars_fallback::ToChars(first, last, v); }
std::to_chars_result ToChars(char* first, char* last, double v) { return float_chars_fallback::ToChars(first, last, v); }
std::to_chars_result ToCharsScientific(char* first, char* last, float v) {
  return float_chars_fallback::ToCharsScientific(first, last, v);
}
std::to_chars_result ToCharsScientific(char* first, char* last, double v) {
  return float_chars_fallback::ToCharsScientific(first, last, v);
}
std::from_chars_result FromChars(const char* first, const char* last, float& v) {
  return float_chars_fallback::FromChars(first, last, v);
}
std::from_chars_result FromChars(const char* first, const char* last, double& v) {
  return float_chars_fallback::FromChars(first, last, v);
}
#endif

}  // namespace engine
