#pragma once
#include <csignal>
#include <functional>
#include <optional>
#include <string>

namespace engine {

class Engine;

/// How the game window opens.
struct WindowOptions {
  /// Window size in pixels; portrait like a phone unless told otherwise.
  int width = 540, height = 960;
  /// Waits for the display's refresh; when that is unavailable, frames are capped at max_fps.
  bool vsync = true;
  int max_fps = 60;
  std::string title = "Dockrun";
  /// Stop after this many frames; unset runs until the window closes.
  std::optional<long long> frames;
  /// When set, replaces the player on the stepped clock: called before each frame, it feeds that
  /// frame's input, screen size and pause state and returns the frame's time in seconds, or nothing
  /// when the play is over, which closes the window. The keys, pointers and focus then only close it.
  std::function<std::optional<double>()> feed;
  /// When set and true before one of the window's frames, the game runs as fast as it steps instead:
  /// frames one after another for about a sixtieth of a second (fed ones, or else of the engine's
  /// stepped frame time with the player's input as usual), and only the last is drawn. Unset or
  /// false: one frame a window frame.
  std::function<bool()> fast_forward;
};

/// True when SDL can open a window here (a display server answers).
bool WindowAvailable();

/// Opens a resizable window with a GL context, draws the engine's scene every frame on measured time,
/// turns touches, the mouse (as one finger) and the arrow and WASD keys into input, and returns when
/// the window closes, Escape is pressed, *quit becomes non-zero or the frame count is reached.
/// Throws std::runtime_error naming the SDL step that failed.
void RunWindow(Engine& engine, const WindowOptions& options, const volatile std::sig_atomic_t* quit = nullptr);

#ifdef __EMSCRIPTEN__
/// Opens the window on the page's canvas and hands the frames to the browser's animation frames;
/// returns at once, and the window lives as long as the page. The engine must outlive it.
/// Throws std::runtime_error naming the SDL step that failed.
void StartWindowInBrowser(Engine& engine, const WindowOptions& options);
#else
/// Runs frames frames on the stepped clock with no window and writes the last one, drawn offscreen
/// at width × height pixels, to a PNG file. Throws std::runtime_error naming what failed.
void RenderScreenshot(Engine& engine, const std::string& png_path, int width, int height, long long frames);
#endif

}  // namespace engine
