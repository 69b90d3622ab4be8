#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// Number text that never depends on the process locale: '.' is always the decimal separator
// and there is no digit grouping, whatever setlocale or std::locale::global were given.
namespace engine {

/// Shortest text that reads back to the same 32-bit float, in the form the JSON writer uses for
/// a float field: "0.1", "3.0", "-0.0", "1E-07", "1E+09", "3.4028235E+38"; non-finite values
/// give "NaN", "Infinity", "-Infinity" (not JSON numbers: the writer decides how to store them).
std::string FloatToShortestText(float v);

/// Shortest text that reads back to the same double, in the same form as FloatToShortestText.
std::string DoubleToShortestText(double v);

/// Fixed-point text of v with exactly `decimals` places (0..99): "12.35", "-0.13", "3".
/// Rounds the shortest decimal form of v half away from zero; a result of zero has no sign.
/// Throws std::invalid_argument for `decimals` outside 0..99.
std::string FormatFixed(double v, int decimals);

/// FormatFixed for a 32-bit float, rounding the float's own shortest decimal form (so 2.675f
/// gives "2.68" although its double widening lies below the half).
std::string FormatFixed(float v, int decimals);

/// Reads a decimal float ("1.5", "-2e3", ".5", "inf", "nan"); surrounding white space and a
/// leading '+' are allowed. False when the text is not one number or overflows; a value too small
/// for a float reads as zero of its sign. `out` is left alone on failure.
bool ParseFloat(std::string_view text, float& out);

/// ParseFloat for a double.
bool ParseDouble(std::string_view text, double& out);

/// Reads a decimal 32-bit integer; surrounding white space and a leading '+' are allowed. False
/// when the text is not one integer or is out of range; `out` is left alone on failure.
bool ParseInt32(std::string_view text, int32_t& out);

/// ParseInt32 for a 64-bit integer.
bool ParseInt64(std::string_view text, int64_t& out);

}  // namespace engine
