#include "engine/json/NumberText.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <stdexcept>
#include <system_error>

#include "engine/json/FloatChars.h"

namespace engine {
namespace {

// A finite number as decimal digits: |v| = 0.d1d2d3... * 10^point. `digits` has no leading or
// trailing zeros and is empty for zero; `point` is the count of digits before the decimal point.
struct Decimal {
  bool negative = false;
  std::string digits;
  int point = 0;
};

template <typename T>
Decimal ShortestDecimal(T v) {
  // Shortest scientific form "-d.ddde-XX" carries exactly the round-trip digits and the exponent.
  char text[64];
  const auto end = ToCharsScientific(text, text + sizeof text, v).ptr;
  Decimal d;
  const char* p = text;
  if (*p == '-') {
    d.negative = true;
    ++p;
  }
  for (; p != end && *p != 'e'; ++p) {
    if (*p != '.') d.digits.push_back(*p);
  }
  int exponent = 0;
  std::from_chars(p + 1 + (p[1] == '+'), end, exponent);
  while (!d.digits.empty() && d.digits.back() == '0') d.digits.pop_back();
  d.point = exponent + 1;
  return d;
}

const char* NonFiniteText(double v) {
  if (std::isnan(v)) return "NaN";
  return v < 0 ? "-Infinity" : "Infinity";
}

// The writer's layout: round-trip digits in plain notation while they have at most
// max(digit count, plain_digits) places before the point and at most three zeros after it,
// otherwise "d.dddE+XX"; plain notation always shows a point so that a float field reads back as
// a real number, "3.0" and not "3". plain_digits is 9 for float and 17 for double.
std::string ShortestText(const Decimal& d, int plain_digits) {
  std::string out = d.negative ? "-" : "";
  if (d.digits.empty()) return out + "0.0";
  const int count = static_cast<int>(d.digits.size());
  if (d.point > std::max(count, plain_digits) || d.point < -3) {
    out += d.digits[0];
    if (count > 1) {
      out += '.';
      out.append(d.digits, 1);
    }
    const int exponent = d.point - 1;
    out += exponent < 0 ? "E-" : "E+";
    const std::string magnitude = std::to_string(std::abs(exponent));
    if (magnitude.size() < 2) out += '0';
    return out + magnitude;
  }
  if (d.point > 0) {
    out += d.digits.substr(0, d.point);
    if (d.point > count) out.append(d.point - count, '0');
    out += '.';
    out += d.point < count ? d.digits.substr(d.point) : "0";
  } else {
    out += "0.";
    out.append(-d.point, '0');
    out += d.digits;
  }
  return out;
}

std::string FixedText(const Decimal& d, int decimals) {
  // kept holds round(|v| * 10^decimals) as decimal digits; digits past it are dropped, and the
  // first dropped digit alone decides, half away from zero, as nothing lies beyond d.digits.
  const int keep = d.point + decimals;
  const int count = static_cast<int>(d.digits.size());
  std::string kept;
  bool round_up = false;
  if (keep >= 0) {
    kept = d.digits.substr(0, std::min(keep, count));
    if (keep > count) kept.append(keep - count, '0');
    round_up = keep < count && d.digits[keep] >= '5';
  }
  if (round_up) {
    int i = static_cast<int>(kept.size()) - 1;
    for (; i >= 0 && kept[i] == '9'; --i) kept[i] = '0';
    if (i >= 0) {
      ++kept[i];
    } else {
      kept.insert(kept.begin(), '1');
    }
  }
  const bool is_zero = kept.find_first_not_of('0') == std::string::npos;
  if (kept.size() < static_cast<size_t>(decimals) + 1) {
    kept.insert(0, decimals + 1 - kept.size(), '0');
  }
  if (decimals > 0) kept.insert(kept.size() - decimals, 1, '.');
  // "-0.00" would report a sign the rounded value does not have.
  return d.negative && !is_zero ? "-" + kept : kept;
}

void CheckDecimals(int decimals) {
  if (decimals < 0 || decimals > 99) {
    throw std::invalid_argument("FormatFixed: decimals must be in 0..99, got " +
                                std::to_string(decimals));
  }
}

// Trims the white space that the platform's number readers skip and one leading '+', which
// std::from_chars does not accept. False when nothing number-like remains after the '+'.
bool PrepareNumberText(std::string_view& text) {
  constexpr std::string_view kSpace = " \t\n\v\f\r";
  const size_t first = text.find_first_not_of(kSpace);
  if (first == std::string_view::npos) return false;
  text = text.substr(first, text.find_last_not_of(kSpace) - first + 1);
  if (text.front() == '+') {
    text.remove_prefix(1);
    if (text.empty() || text.front() == '+' || text.front() == '-') return false;
  }
  return true;
}

// For a decimal that std::from_chars matched but found out of range: whether its magnitude is
// below 1 (an underflow) rather than huge (an overflow). Only the order of magnitude matters.
bool MagnitudeBelowOne(std::string_view text) {
  size_t i = text.front() == '-' ? 1 : 0;
  int magnitude = 0;  // the value lies in [10^(magnitude-1), 10^magnitude)
  bool seen_nonzero = false;
  bool after_point = false;
  for (; i < text.size() && text[i] != 'e' && text[i] != 'E'; ++i) {
    const char c = text[i];
    if (c == '.') {
      after_point = true;
    } else if (!seen_nonzero && c == '0') {
      if (after_point) --magnitude;
    } else if (!seen_nonzero) {
      seen_nonzero = true;
      if (!after_point) ++magnitude;
    } else if (!after_point) {
      ++magnitude;
    }
  }
  long long exponent = 0;
  if (i < text.size()) {
    ++i;
    const bool negative = i < text.size() && text[i] == '-';
    if (i < text.size() && (text[i] == '-' || text[i] == '+')) ++i;
    for (; i < text.size() && exponent < 100000; ++i) exponent = exponent * 10 + (text[i] - '0');
    if (negative) exponent = -exponent;
  }
  return magnitude + exponent <= 0;
}

template <typename T>
bool ParseReal(std::string_view text, T& out) {
  if (!PrepareNumberText(text)) return false;
  T value{};
  const auto [end, error] = FromChars(text.data(), text.data() + text.size(), value);
  if (end != text.data() + text.size()) return false;
  if (error == std::errc::result_out_of_range && MagnitudeBelowOne(text)) {
    out = text.front() == '-' ? -T(0) : T(0);
    return true;
  }
  if (error != std::errc{}) return false;
  out = value;
  return true;
}

template <typename T>
bool ParseInteger(std::string_view text, T& out) {
  if (!PrepareNumberText(text)) return false;
  T value{};
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value, 10);
  if (error != std::errc{} || end != text.data() + text.size()) return false;
  out = value;
  return true;
}

}  // namespace

std::string FloatToShortestText(float v) {
  if (!std::isfinite(v)) return NonFiniteText(v);
  return ShortestText(ShortestDecimal(v), 9);
}

std::string DoubleToShortestText(double v) {
  if (!std::isfinite(v)) return NonFiniteText(v);
  return ShortestText(ShortestDecimal(v), 17);
}

std::string FormatFixed(double v, int decimals) {
  CheckDecimals(decimals);
  if (!std::isfinite(v)) return NonFiniteText(v);
  return FixedText(ShortestDecimal(v), decimals);
}

std::string FormatFixed(float v, int decimals) {
  CheckDecimals(decimals);
  if (!std::isfinite(v)) return NonFiniteText(v);
  return FixedText(ShortestDecimal(v), decimals);
}

bool ParseFloat(std::string_view text, float& out) { return ParseReal(text, out); }
bool ParseDouble(std::string_view text, double& out) { return ParseReal(text, out); }
bool ParseInt32(std::string_view text, int32_t& out) { return ParseInteger(text, out); }
bool ParseInt64(std::string_view text, int64_t& out) { return ParseInteger(text, out); }

}  // namespace engine
