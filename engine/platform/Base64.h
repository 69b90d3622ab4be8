#pragma once

#include <string>
#include <string_view>

namespace engine {

/// Standard Base64 (A-Z a-z 0-9 + /, '=' padding) of raw bytes, one line, no line breaks.
std::string Base64Encode(std::string_view bytes);

/// Raw bytes of standard Base64 text; spaces, tabs and line breaks are skipped; throws
/// std::runtime_error naming the offending character, its offset, or the bad length.
std::string Base64Decode(std::string_view text);

}  // namespace engine
