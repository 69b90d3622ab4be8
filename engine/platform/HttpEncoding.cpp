/*
 * Takes addresses apart, resolves redirect targets against them, and encodes forms as request
 * bodies. SplitHttpAddress yields the origin and path that ResolveRedirect later combines with a
 * location. The two form encoders share one percent-escaping helper but differ in what they
 * escape: url-encoding covers every byte outside a small set, multipart only the characters that
 * would break a part's header.
 */
#include "engine/platform/HttpEncoding.h"

#include <cctype>

namespace engine {

namespace {

// RFC 3986: a scheme is a letter, then letters, digits, '+', '-' or '.', up to the first ':'.
bool HasScheme(const std::string& s) {
  // A '/' or '?' ahead of the colon fails the check, so "a/b:c" counts as a relative path.
  const size_t colon = s.find(':');
  if (colon == std::string::npos || colon == 0 || !std::isalpha(static_cast<unsigned char>(s[0]))) return false;
  for (size_t i = 1; i < colon; ++i) {
    const unsigned char c = static_cast<unsigned char>(s[i]);
    if (!std::isalnum(c) && c != '+' && c != '-' && c != '.') return false;
  }
  return true;
}

void AppendPercent(std::string& out, unsigned char c) {
  static const char kHex[] = "0123456789ABCDEF";
  out += '%';
  // High four bits first, then the low four: byte 0xE9 gives "%E9".
  out += kHex[c >> 4];
  out += kHex[c & 15];
}

// Works byte by byte, so "a b&c" becomes "a+b%26c" and a multi-byte UTF-8 character becomes
// several %XX groups.
void AppendFormText(std::string& out, const std::string& s) {
  for (const char ch : s) {
    const unsigned char c = static_cast<unsigned char>(ch);
    if (std::isalnum(c) || c == '*' || c == '-' || c == '.' || c == '_')
      out += ch;
    else if (c == ' ')
      out += '+';
    else
      AppendPercent(out, c);
  }
}

// A line break would end a part's header and a quote its quoted value, so they go as %XX.
void AppendHeaderText(std::string& out, const std::string& s, bool quoted) {
  for (const char ch : s) {
    if ((quoted && ch == '"') || ch == '\r' || ch == '\n')
      AppendPercent(out, static_cast<unsigned char>(ch));
    else
      out += ch;
  }
}

}  // namespace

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
  if (out.path[0] != '/') out.path.insert(0, "/");
  const size_t fragment = out.path.find('#');
  if (fragment != std::string::npos) out.path.erase(fragment);
  return true;
}

std::string ResolveRedirect(const HttpAddress& from, const std::string& location) {
  if (location.empty()) return {};
  if (HasScheme(location)) return location;
  // Must come before the single '/' test, which would also match and put the new host behind the
  // old origin.
  if (location.rfind("//", 0) == 0) return (from.https ? "https:" : "http:") + location;
  if (location[0] == '/') return from.origin + location;
  // The query goes first, so a '/' inside it is not taken for a folder: from "/a/b?q=/x", the
  // location "c" resolves to "/a/c".
  const std::string path = from.path.substr(0, from.path.find('?'));
  if (location[0] == '?') return from.origin + path + location;
  return from.origin + path.substr(0, path.rfind('/') + 1) + location;
}

std::string EncodeUrlForm(const std::vector<HttpFormField>& form) {
  std::string out;
  for (const HttpFormField& f : form) {
    // The first field always writes at least '=', so a non-empty out means a separator is due,
    // even after an empty name.
    if (!out.empty()) out += '&';
    AppendFormText(out, f.name);
    out += '=';
    AppendFormText(out, f.value);
  }
  return out;
}

std::string EncodeMultipartForm(const std::vector<HttpFormField>& form, std::string& content_type) {
  std::string boundary;
  // Counts up until neither a name nor a value contains the candidate; a value holding
  // "dockrun-form-boundary-0" moves the choice on to 1.
  for (int n = 0;; ++n) {
    boundary = "dockrun-form-boundary-" + std::to_string(n);
    bool clash = false;
    for (const HttpFormField& f : form)
      clash = clash || f.value.find(boundary) != std::string::npos || f.name.find(boundary) != std::string::npos;
    if (!clash) break;
  }
  content_type = "multipart/form-data; boundary=" + boundary;
  std::string out;
  for (const HttpFormField& f : form) {
    out += "--" + boundary + "\r\nContent-Disposition: form-data; name=\"";
    AppendHeaderText(out, f.name, true);
    out += '"';
    if (!f.file_name.empty()) {
      out += "; filename=\"";
      AppendHeaderText(out, f.file_name, true);
      out += '"';
    }
    out += "\r\n";
    if (!f.content_type.empty()) {
      out += "Content-Type: ";
      AppendHeaderText(out, f.content_type, false);
      out += "\r\n";
    }
    // The blank line ends the part's headers. The value follows unescaped, which is why the
    // boundary must not occur in it.
    out += "\r\n" + f.value + "\r\n";
  }
  // The trailing "--" marks the end of the body; an empty form consists of this line alone.
  return out + "--" + boundary + "--\r\n";
}

}  // namespace engine
