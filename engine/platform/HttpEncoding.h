#pragma once
#include <string>
#include <vector>

#include "engine/platform/HttpClient.h"

namespace engine {

/// An http or https address taken apart.
struct HttpAddress {
  /// "scheme://host[:port]".
  std::string origin;
  /// From the first '/' after the host (with the query, without the fragment); "/" when none.
  std::string path;
  bool https = false;
};

/// Splits an http or https address; anything else (another scheme, no host) is false with error
/// naming the address, and no socket is ever opened for it.
bool SplitHttpAddress(const std::string& url, HttpAddress& out, std::string& error);

/// The address a redirect's Location names, read against the address that answered: a full address
/// stands as it is (whatever its scheme), "//host/..." takes the scheme, "/path" the origin, "?query"
/// the path, and anything else is relative to the path's folder. Empty for an empty location.
std::string ResolveRedirect(const HttpAddress& from, const std::string& location);

/// A form's text fields as an application/x-www-form-urlencoded body, in their order (names may
/// repeat): letters, digits and "*-._" as they are, a space as '+', every other byte as %XX.
std::string EncodeUrlForm(const std::vector<HttpFormField>& form);

/// A form as a multipart/form-data body, its fields in their order; content_type is set to the
/// header value with the boundary, which is chosen so that no field's bytes hold it.
std::string EncodeMultipartForm(const std::vector<HttpFormField>& form, std::string& content_type);

}  // namespace engine
