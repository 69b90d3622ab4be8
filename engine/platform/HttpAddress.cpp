/*
 * Splits an http or https URL into an origin and a request path, and on failure sets error and
 * leaves out untouched.
 */
#include "engine/platform/HttpAddress.h"

namespace engine {

bool SplitHttpAddress(const std::string& url, HttpAddress& out, std::string& error) {
  const size_t scheme_end = url.find("://");
  const std::string scheme = scheme_end == std::string::npos ? "" : url.substr(0, scheme_end);
  if (scheme != "http" && scheme != "https") {
    error = "unsupported address (http or https only): '" + url + "'";
    return false;
  }
  const size_t host_begin = scheme_end + 3;
  const size_t path_begin = url.find_first_of("/?#", host_begin);
  if (path_begin == host_begin || host_begin >= url.size()) {
    error = "address without a host: '" + url + "'";
    return false;
  }
  out.https = scheme == "https";
  out.origin = url.substr(0, path_begin);
  out.path = path_begin == std::string::npos ? "/" : url.substr(path_begin);
  // For "?x=1#top" after the host, this gives "/?x=1#top", and dropping the fragment leaves
  // "/?x=1".
  if (out.path[0] != '/') out.path.insert(0, "/");
  const size_t fragment = out.path.find('#');
  if (fragment != std::string::npos) out.path.erase(fragment);
  return true;
}

}  // namespace engine
