/*
 * Keeps one process-wide screen size; the version moves only when the size, after being raised to
 * at least 1, really differs, so repeated calls are harmless.
 */
#include "engine/ui/Screen.h"

#include <algorithm>

namespace engine {
namespace {
int g_width = 1080, g_height = 1920, g_version = 0;
}

int Screen::width() { return g_width; }
int Screen::height() { return g_height; }
int Screen::version() { return g_version; }

void Screen::SetSize(int width, int height) {
  width = std::max(width, 1);
  height = std::max(height, 1);
  if (width == g_width && height == g_height) return;
  g_width = width;
  g_height = height;
  ++g_version;
}

}  // namespace engine
