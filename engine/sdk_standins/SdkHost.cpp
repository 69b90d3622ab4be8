#include "engine/sdk_standins/SdkHost.h"

#include "engine/core/Log.h"
#include "engine/platform/Files.h"

namespace engine {

std::string MaskSecret(const std::string& secret) {
  if (secret.empty()) return "(none)";
  // Short secrets show nothing: four characters of an eight-character key is half of it.
  if (secret.size() < 12) return "****";
  return "****" + secret.substr(secret.size() - 4);
}

void AppendLines(const std::string& path, const std::string& lines, bool& failure_logged) {
  if (lines.empty()) return;
  try {
    Files::Append(path, lines);
  } catch (const std::exception& e) {
    if (!failure_logged) Log::Error(std::string("analytics record lost: ") + e.what());
    failure_logged = true;
  }
}

}  // namespace engine
