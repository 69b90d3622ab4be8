#pragma once
#include <cstdint>
#include <ctime>
#include <string>
#include <string_view>

#include "engine/assets/AssetStore.h"
#include "engine/core/ClassRegistry.h"

/// Class-wide text helpers: random texts, dates, the platform's name, short counts and sizes, class
/// lookup by name and the save-file cipher. Keeps no state.
class StringUtility {
 public:
  /// The key prefix of the engine's built-in resource folder under the data root.
  static constexpr const char* resource_folder = "resources";

  /// length characters drawn uniformly from 0-9, a-z, A-Z with the seeded random service; "" for 0 or less.
  static std::string GetRndomString(int32_t length);
  /// The current local date and time in the date-format pattern (see docs/runtime-config.md).
  static std::string GetDateTimeString(const std::string& date_format);
  /// A given local time (with its tm_gmtoff) and millisecond in the date-format pattern; raises
  /// std::invalid_argument naming the pattern when it is malformed.
  static std::string GetDateTimeString(const std::string& date_format, const std::tm& local_time, int32_t millisecond);
  /// "Windows", "Linux", "OSX", "IOS" or "Android" for the running platform.
  static std::string GetPlatform();
  /// The same mapping for a platform name: the first of Windows, Linux, OSX, IPhone (as IOS) that the
  /// name contains, else "Android".
  static std::string GetPlatform(const std::string& platform_name);
  /// The asset of kind T (a sprite) at resources/icon_folder/icon_name, or null.
  template <class T>
  static T* LoadIconInFolder(const std::string& icon_name, const std::string& icon_folder) {
    engine::AssetStore* store = engine::AssetStore::Current();
    if (!store) return nullptr;
    return store->TryLoad<T>(std::string(resource_folder) + "/" + icon_folder + "/" + icon_name);
  }
  /// A short text for a count: 9999, 12.3K, 1.5M (one decimal, halves away from zero).
  static std::string GetLongString(int64_t value);
  /// A short text for a size in kilobytes: 1024K, 1M, 1G (whole units, rounded down).
  static std::string GetDataSizeString(int64_t value_k);
  /// The registered class with that name: with useFullName only the qualified name counts, else the
  /// short name, failing that the qualified one; the first registered match; null for "" or none.
  static const engine::ClassInfo* FindType(const std::string& typeName, bool useFullName, bool ignoreCase);
  /// True when the UTF-8 text is empty or only Unicode white space (tabs, line breaks, U+0085, the
  /// space separators such as U+00A0 and U+3000, U+2028, U+2029); zero-width characters and
  /// malformed bytes are not white space.
  static bool IsBlank(std::string_view text);
  /// text without the white space (as IsBlank counts it) at its start and end.
  static std::string Trim(std::string_view text);
  /// Replaces the text with Base64(DES-CBC-PKCS7(its UTF-8 bytes)), key = IV = the 8 ASCII bytes of pass.
  static void ArchiveEncryption(std::string& encryption_text, const std::string& pass);
  /// The inverse of ArchiveEncryption; raises for text that is not Base64 or does not decipher.
  static void ArchiveDecryption(std::string& decryption_text, const std::string& pass);
};
