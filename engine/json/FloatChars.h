#pragma once
#include <charconv>
#include <string_view>

// Floating-point std::to_chars and std::from_chars, which some standard libraries lack (the web
// build's libc++ has them deleted). Where the library has them they are used; otherwise an
// equivalent built on {fmt}'s shortest round-trip formatting and the C library's reader gives the
// same text and the same values.
namespace engine {

/// std::to_chars(first, last, v): the shortest text that reads back to v, fixed or scientific,
/// whichever is shorter ("0.1", "100", "1e+16", "-inf", "nan").
std::to_chars_result ToChars(char* first, char* last, float v);
std::to_chars_result ToChars(char* first, char* last, double v);

/// std::to_chars(first, last, v, std::chars_format::scientific): shortest digits as "d.ddde±XX".
std::to_chars_result ToCharsScientific(char* first, char* last, float v);
std::to_chars_result ToCharsScientific(char* first, char* last, double v);

/// std::from_chars(first, last, v) for a decimal number: reads the longest number at first; on
/// std::errc::result_out_of_range (overflow, or a non-zero number that rounds to zero) and
/// std::errc::invalid_argument v is left alone.
std::from_chars_result FromChars(const char* first, const char* last, float& v);
std::from_chars_result FromChars(const char* first, const char* last, double& v);

/// The equivalents themselves, built on every platform so that they can be checked against the
/// standard library where it has floating-point conversions.
namespace float_chars_fallback {
std::to_chars_result ToChars(char* first, char* last, float v);
std::to_chars_result ToChars(char* first, char* last, double v);
std::to_chars_result ToCharsScientific(char* first, char* last, float v);
std::to_chars_result ToCharsScientific(char* first, char* last, double v);
std::from_chars_result FromChars(const char* first, const char* last, float& v);
std::from_chars_result FromChars(const char* first, const char* last, double& v);
}  // namespace float_chars_fallback

}  // namespace engine
