#pragma once
#include <string>

namespace engine {

/// An http or https address split for sending.
struct HttpAddress {
  /// "scheme://host[:port]".
  std::string origin;
  /// From the first '/' after the host ("/" when none), without a fragment.
  std::string path;
  bool https = false;
};

/// Splits url into out; false with error set for anything but an http or https address with a
/// host, so nothing else is ever sent.
bool SplitHttpAddress(const std::string& url, HttpAddress& out, std::string& error);

}  // namespace engine
