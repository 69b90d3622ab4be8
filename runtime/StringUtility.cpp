#include "runtime/StringUtility.h"

#include <chrono>
#include <cstdlib>
#include <stdexcept>

#include "engine/json/NumberText.h"
#include "engine/platform/ArchiveCipher.h"
#include "engine/platform/DeviceInfo.h"
#include "engine/core/Random.h"

std::string StringUtility::GetRndomString(int32_t length) {
  static constexpr char kAlphabet[] = "0123456789abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ";
  if (length <= 0) return {};
  engine::Random* random = engine::Random::Current();
  if (!random) throw std::logic_error("no random-number service to draw a random text from");
  std::string out;
  out.reserve(static_cast<size_t>(length));
  // The bound 62 is the count of digits and letters; the array also holds a terminating zero,
  // which is not part of the alphabet.
  for (int32_t i = 0; i < length; ++i) out.push_back(kAlphabet[random->Range(0, 62)]);
  return out;
}

namespace {
// Indexed by tm_wday, which counts from Sunday as 0.
constexpr const char* kDayNames[] = {"Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday"};
constexpr const char* kMonthNames[] = {"January", "February", "March",     "April",   "May",      "June",
                                       "July",    "August",   "September", "October", "November", "December"};

// The width is a minimum and leaves out the sign: Padded(-5, 2) gives "-05", and Padded(2024, 3)
// gives "2024" uncut.
std::string Padded(long value, int digits) {
  std::string text = std::to_string(value < 0 ? -value : value);
  if (static_cast<int>(text.size()) < digits) text.insert(0, static_cast<size_t>(digits) - text.size(), '0');
  return value < 0 ? "-" + text : text;
}

// gmtoff is in seconds east of UTC. For 19800, which is 330 minutes, count 1 gives "+5", count 2
// gives "+05" and a higher count gives "+05:30". The sign is taken first, so the divisions work on
// a positive number.
std::string Offset(long gmtoff, int count) {
  const char sign = gmtoff < 0 ? '-' : '+';
  const long minutes = std::labs(gmtoff) / 60;
  if (count == 1) return sign + std::to_string(minutes / 60);
  if (count == 2) return sign + Padded(minutes / 60, 2);
  return sign + Padded(minutes / 60, 2) + ":" + Padded(minutes % 60, 2);
}

// The one-letter standard patterns, as the invariant culture spells them out.
std::string StandardPattern(char c, const std::string& date_format) {
  // The results are custom patterns for the same parser as any other format. With 'o', 5 March
  // 2024 07:08:09 and 45 ms at one hour east become "2024-03-05T07:08:09.0450000+01:00".
  switch (c) {
    case 'd': return "MM/dd/yyyy";
    case 'D': return "dddd, dd MMMM yyyy";
    case 'f': return "dddd, dd MMMM yyyy HH:mm";
    case 'F': return "dddd, dd MMMM yyyy HH:mm:ss";
    case 'g': return "MM/dd/yyyy HH:mm";
    case 'G': return "MM/dd/yyyy HH:mm:ss";
    case 'm': case 'M': return "MMMM dd";
    case 'o': case 'O': return "yyyy'-'MM'-'dd'T'HH':'mm':'ss'.'fffffffK";
    case 's': return "yyyy'-'MM'-'dd'T'HH':'mm':'ss";
    case 't': return "HH:mm";
    case 'T': return "HH:mm:ss";
    case 'u': return "yyyy'-'MM'-'dd HH':'mm':'ss'Z'";
    case 'y': case 'Y': return "yyyy MMMM";
    default: throw std::invalid_argument("date format '" + date_format + "' is not a known one-letter pattern");
  }
}
}  // namespace

std::string StringUtility::GetDateTimeString(const std::string& date_format) {
  const auto now = std::chrono::system_clock::now();
  const std::time_t seconds = std::chrono::system_clock::to_time_t(now);
  // Taken from the same reading of the clock as the seconds, so the two cannot straddle a second
  // boundary.
  const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() % 1000;
  std::tm local{};
  localtime_r(&seconds, &local);
  return GetDateTimeString(date_format, local, static_cast<int32_t>(ms));
}

std::string StringUtility::GetDateTimeString(const std::string& date_format, const std::tm& t, int32_t millisecond) {
  // Length decides the meaning: "d" alone is the standard short date, while "%d" has two
  // characters, is parsed as custom and gives just the day of the month.
  const std::string pattern = date_format.empty()       ? "MM/dd/yyyy HH:mm:ss"
                              : date_format.size() == 1 ? StandardPattern(date_format[0], date_format)
                                                        : date_format;
  const auto fail = [&](const std::string& why) {
    throw std::invalid_argument("date format '" + date_format + "': " + why);
  };
  const std::string fraction = Padded(millisecond, 3) + "0000";  // seven digits; finer parts are 0
  std::string out;
  for (size_t i = 0; i < pattern.size();) {
    const char c = pattern[i];
    // A run of one character forms one field and its length picks the form, so "yyyy" is read in a
    // single turn with n = 4.
    size_t n = 1;
    while (i + n < pattern.size() && pattern[i + n] == c) ++n;
    const int count = static_cast<int>(n);
    switch (c) {
      case 'd':
        out += count == 1 ? std::to_string(t.tm_mday)
               : count == 2 ? Padded(t.tm_mday, 2)
               : count == 3 ? std::string(kDayNames[t.tm_wday]).substr(0, 3)
                            : kDayNames[t.tm_wday];
        break;
      case 'f':
      case 'F': {
        if (count > 7) fail("more than seven fraction digits");
        // With 120 ms, "fff" gives "120" and "FFF" gives "12". With 0 ms and 5 seconds, "ss.FFF"
        // gives "05", as the point already written is taken back.
        std::string digits = fraction.substr(0, n);
        if (c == 'F') {
          while (!digits.empty() && digits.back() == '0') digits.pop_back();
          // An empty optional fraction takes its separator with it.
          if (digits.empty() && !out.empty() && out.back() == '.') out.pop_back();
        }
        out += digits;
        break;
      }
      case 'g': out += "A.D."; break;
      // Hours 0 and 12 both show as 12, and 13 shows as 1.
      case 'h': out += Padded(t.tm_hour % 12 == 0 ? 12 : t.tm_hour % 12, count == 1 ? 1 : 2); break;
      case 'H': out += Padded(t.tm_hour, count == 1 ? 1 : 2); break;
      case 'm': out += Padded(t.tm_min, count == 1 ? 1 : 2); break;
      case 's': out += Padded(t.tm_sec, count == 1 ? 1 : 2); break;
      case 'M':
        out += count <= 2   ? Padded(t.tm_mon + 1, count)
               : count == 3 ? std::string(kMonthNames[t.tm_mon]).substr(0, 3)
                            : kMonthNames[t.tm_mon];
        break;
      case 't': out += count == 1 ? (t.tm_hour < 12 ? "A" : "P") : (t.tm_hour < 12 ? "AM" : "PM"); break;
      case 'y': {
        const long year = 1900L + t.tm_year;
        // Up to two letters keep the last two digits: 2005 gives "5" for "y" and "05" for "yy".
        // From three letters on the full year is written, padded to the count.
        out += count <= 2 ? Padded(year % 100, count) : Padded(year, count);
        break;
      }
      case 'z': out += Offset(t.tm_gmtoff, count); break;
      case 'K': out += Offset(t.tm_gmtoff, 3); n = 1; break;
      case '\'':
      case '"': {
        const size_t close = pattern.find(c, i + 1);
        if (close == std::string::npos) fail("a quoted text is not closed");
        out += pattern.substr(i + 1, close - i - 1);
        // Replaces the run length, since the field spans both quotes: 'T' takes 3 characters, and
        // an empty pair takes 2. The other kind of quote and backslashes are plain text inside.
        n = close - i + 1;
        break;
      }
      case '\\':
        if (i + 1 >= pattern.size()) fail("nothing follows the escape");
        out += pattern[i + 1];
        // An escaped backslash was counted as a run of two; it is consumed as one pair and gives
        // one backslash.
        n = 2;
        break;
      case '%':
        // Marks the next letter as a one-letter custom pattern; it is read on the next turn.
        if (i + 1 >= pattern.size() || pattern[i + 1] == '%') fail("'%' must be followed by one pattern letter");
        n = 1;
        break;
      default: out.append(n, c); break;
    }
    // Quotes, escapes and markers consumed their own length; a run of 'K' is one offset per letter.
    i += n;
  }
  return out;
}

std::string StringUtility::GetPlatform() {
  // The running device's own description goes before the build target, which serves only when no
  // DeviceInfo is current.
  if (const engine::DeviceInfo* device = engine::DeviceInfo::Current()) return GetPlatform(device->platform);
#if defined(__ANDROID__)
  return "Android";
#elif defined(_WIN32)
  return "Windows";
#elif defined(__APPLE__)
  return "OSX";
#else
  return "Linux";
#endif
}

std::string StringUtility::GetPlatform(const std::string& platform_name) {
  // Matches any part of the name, with case: "WindowsPlayer" gives "Windows". A name that no test
  // recognises, an empty one included, gives "Android".
  if (platform_name.find("Windows") != std::string::npos) return "Windows";
  if (platform_name.find("Linux") != std::string::npos) return "Linux";
  if (platform_name.find("OSX") != std::string::npos) return "OSX";
  if (platform_name.find("IPhone") != std::string::npos) return "IOS";
  return "Android";
}

std::string StringUtility::GetLongString(int64_t value) {
  // 9999 stays as it is, 12345 becomes "12.3K" and 2500000 becomes "2.5M". Negative values end
  // here too and are written in full.
  if (value <= 9999) return std::to_string(value);
  if (value <= 999999) return engine::FormatFixed(static_cast<float>(value) / 1000.0f, 1) + "K";
  return engine::FormatFixed(static_cast<float>(value) / 1000000.0f, 1) + "M";
}

std::string StringUtility::GetDataSizeString(int64_t value_k) {
  // The limits are exclusive and the division drops the remainder: 1024 gives "1024K", 1536 gives
  // "1M" and 3000000 gives "2G".
  if (value_k > 1048576) return std::to_string(value_k / 1048576) + "G";
  if (value_k > 1024) return std::to_string(value_k / 1024) + "M";
  return std::to_string(value_k) + "K";
}

const engine::ClassInfo* StringUtility::FindType(const std::string& typeName, bool useFullName, bool ignoreCase) {
  if (typeName.empty()) return nullptr;
  return engine::ClassRegistry::Find(typeName, useFullName, ignoreCase);
}

void StringUtility::ArchiveEncryption(std::string& encryption_text, const std::string& pass) {
  encryption_text = engine::ArchiveEncrypt(encryption_text, pass);
}

void StringUtility::ArchiveDecryption(std::string& decryption_text, const std::string& pass) {
  // The text is replaced only once deciphering has succeeded; if it throws, the caller's string is
  // unchanged.
  decryption_text = engine::ArchiveDecrypt(decryption_text, pass);
}

namespace {
// The code points with the Unicode White_Space property.
bool IsWhiteSpace(uint32_t c) {
  return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0x85 || c == 0xA0 || c == 0x1680 || (c >= 0x2000 && c <= 0x200A) ||
         c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F || c == 0x3000;
}
}  // namespace

namespace {
// The byte length of the white space that starts at i, or 0 when content (or malformed UTF-8) does.
size_t WhiteSpaceLengthAt(std::string_view text, size_t i) {
  const auto lead = static_cast<unsigned char>(text[i]);
  // Every white space is at most three bytes long; a longer or malformed sequence is content.
  const size_t length = lead < 0x80 ? 1 : (lead & 0xE0) == 0xC0 ? 2 : (lead & 0xF0) == 0xE0 ? 3 : 0;
  // Also catches a sequence cut off by the end of the text, before its missing bytes are read.
  if (length == 0 || i + length > text.size()) return 0;
  // Drops the length marker from the lead byte; each following byte then adds six bits. The bytes
  // C2 A0 give 2, then 0xA0, the no-break space, so the result is 2.
  uint32_t code = length == 1 ? lead : lead & (length == 2 ? 0x1F : 0x0F);
  for (size_t k = 1; k < length; ++k) {
    const auto next = static_cast<unsigned char>(text[i + k]);
    if ((next & 0xC0) != 0x80) return 0;
    code = (code << 6) | (next & 0x3F);
  }
  // A code point written with more bytes than it needs is malformed: C0 A0 decodes to 0x20 but
  // counts as content, not as a space.
  const bool overlong = (length == 2 && code < 0x80) || (length == 3 && code < 0x800);
  return overlong || !IsWhiteSpace(code) ? 0 : length;
}
}  // namespace

bool StringUtility::IsBlank(std::string_view text) { return Trim(text).empty(); }

std::string StringUtility::Trim(std::string_view text) {
  size_t begin = 0;
  while (begin < text.size()) {
    const size_t n = WhiteSpaceLengthAt(text, begin);
    if (n == 0) break;
    begin += n;
  }
  // Moves only past content, so inner white space is kept and trailing white space is left out: "
  // a b " ends with begin 1 and end 4, giving "a b". For blank text begin has reached the end
  // already and the result is empty.
  size_t end = begin;
  for (size_t i = begin; i < text.size();) {
    const size_t n = WhiteSpaceLengthAt(text, i);
    if (n > 0) {
      i += n;
    } else {
      ++i;  // content, byte by byte: continuation bytes are never white space
      end = i;
    }
  }
  return std::string(text.substr(begin, end - begin));
}
