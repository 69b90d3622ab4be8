#include "engine/frame_loop/WindowApp.h"

#include <SDL.h>
#ifdef __EMSCRIPTEN__
#include <emscripten/emscripten.h>
#endif
#include "engine/render/Gl.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>

#include "engine/frame_loop/Engine.h"
#include "engine/frame_loop/MouseFinger.h"
#include "engine/assets/AssetStore.h"
#include "engine/core/Log.h"
#ifndef __EMSCRIPTEN__
#include "engine/render/OffscreenContext.h"
#endif
#include "engine/render/Renderer.h"
#include "engine/ui/Screen.h"
#include "engine/core/FixedStep.h"

namespace engine {

namespace {

// Samples per pixel for smooth edges, in the window and in screenshots, where the driver has them.
constexpr int kSamples = 4;

// How far the frame is past the last physics step, in steps.
float StepFraction(const Clock& c) {
  return std::clamp(static_cast<float>((c.frame_time() - c.fixed_time()) / kFixedDeltaTime), 0.0f, 1.0f);
}

// Connects a renderer to the engine's frame for as long as it lives. Poses are kept after each
// physics step by order, not by who registered first.
class RenderHooks {
 public:
  RenderHooks(Engine& engine, Renderer& renderer, std::function<void()> draw)
      : poses_(engine.hooks().Add(FramePhase::Simulation, HookOrder::kRecordPoses,
                                  [&renderer] { renderer.RecordPhysicsPoses(); })),
        draw_(engine.hooks().Add(FramePhase::Render, HookOrder::kDraw, std::move(draw))) {}

 private:
  HookToken poses_, draw_;
};

[[noreturn]] void SdlFail(const char* step) {
  throw std::runtime_error(std::string("window: ") + step + " failed: " + SDL_GetError());
}

struct Keys {
  bool left = false, right = false, up = false, down = false, space = false;
  void Set(SDL_Keycode k, bool down_now) {
    switch (k) {
      case SDLK_LEFT: case SDLK_a: left = down_now; break;
      case SDLK_RIGHT: case SDLK_d: right = down_now; break;
      case SDLK_UP: case SDLK_w: up = down_now; break;
      case SDLK_DOWN: case SDLK_s: down = down_now; break;
      case SDLK_SPACE: space = down_now; break;
      default: break;
    }
  }
};

#ifdef __EMSCRIPTEN__
// In the browser Escape is the page's (leaving full screen); the game ends when the page does.
constexpr bool kEscapeCloses = false;
// A page hidden (another tab, another app on a phone) is an app sent to the background.
constexpr bool kHiddenPauses = true;
#else
constexpr bool kEscapeCloses = true;
constexpr bool kHiddenPauses = false;
#endif

// The first game controller plugged in; a second one is ignored until the first is gone.
class Pad {
 public:
  ~Pad() { Close(); }
  void OnAdded(int device_index) {
    if (!pad_) pad_ = SDL_GameControllerOpen(device_index);
  }
  void OnRemoved(SDL_JoystickID id) {
    if (pad_ && SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(pad_)) == id) Close();
  }
  // The left stick's x past a dead zone, rescaled so the wheel can still be turned gently: -1..1.
  float Stick() const {
    const float x = Axis(SDL_CONTROLLER_AXIS_LEFTX);
    constexpr float kDeadZone = 0.15f;
    if (std::abs(x) < kDeadZone) return 0;
    return (x - std::copysign(kDeadZone, x)) / (1 - kDeadZone);
  }
  bool Drive() const { return Axis(SDL_CONTROLLER_AXIS_TRIGGERRIGHT) > 0.3f; }
  bool Gear() const {
    return Axis(SDL_CONTROLLER_AXIS_TRIGGERLEFT) > 0.5f ||
           (pad_ && SDL_GameControllerGetButton(pad_, SDL_CONTROLLER_BUTTON_A));
  }

 private:
  float Axis(SDL_GameControllerAxis a) const {
    return pad_ ? std::clamp(SDL_GameControllerGetAxis(pad_, a) / 32767.0f, -1.0f, 1.0f) : 0.0f;
  }
  void Close() {
    if (pad_) SDL_GameControllerClose(pad_);
    pad_ = nullptr;
  }
  SDL_GameController* pad_ = nullptr;
};

}  // namespace

bool WindowAvailable() {
  if (SDL_WasInit(SDL_INIT_VIDEO)) return true;
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return false;
  // SDL falls back to drivers that show nothing; those count only when asked for by name.
  const std::string driver = SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "";
  const char* asked = SDL_getenv("SDL_VIDEODRIVER");
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
  return !((driver == "offscreen" || driver == "dummy") && !(asked && driver == asked));
}

namespace {

// The open window: its GL context, the renderer drawing the engine's frames and the player's inputs.
// Frame() is one turn of the frame loop, called by RunWindow's loop on the desktop and by the
// browser's animation frames on the web.
class WindowSession {
 public:
  WindowSession(Engine& engine, const WindowOptions& options) : engine_(engine), options_(options) {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) SdlFail("SDL_Init");
    // A machine without a controller subsystem still plays with the keys and the mouse.
    pads_ = SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0;
#ifdef __EMSCRIPTEN__
    // WebGL 2 is OpenGL ES 3.0; the shaders are written for both.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
#else
    // The window path is desktop GL 3.3 core; the same shaders run on GLES 3 when SDL gives that.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
#endif
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_MULTISAMPLEBUFFERS, 1);
    SDL_GL_SetAttribute(SDL_GL_MULTISAMPLESAMPLES, kSamples);
    // Touches come as touches; the mouse is turned into one finger here, not by SDL.
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    // In the browser the page sizes the canvas; SDL follows it at the device's pixel ratio.
    window_ = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                               options.width, options.height,
                               SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!window_) {
      // A display without multisampled visuals still gets a window, with hard edges.
      SDL_GL_SetAttribute(SDL_GL_MULTISAMPLEBUFFERS, 0);
      SDL_GL_SetAttribute(SDL_GL_MULTISAMPLESAMPLES, 0);
      window_ = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, options.width,
                                 options.height, SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    }
    if (!window_) SdlFail("SDL_CreateWindow");
    gl_ = SDL_GL_CreateContext(window_);
    if (!gl_) {
      SDL_DestroyWindow(window_);
      SdlFail("SDL_GL_CreateContext");
    }
#ifdef __EMSCRIPTEN__
    // The browser's animation frames keep to the display's refresh.
    vsync_ = true;
#else
    vsync_ = options.vsync && SDL_GL_SetSwapInterval(1) == 0;
#endif
    int samples = 0;
    SDL_GL_GetAttribute(SDL_GL_MULTISAMPLESAMPLES, &samples);
    Log::Info(std::string("window: ") + reinterpret_cast<const char*>(glGetString(GL_VERSION)) +
              (vsync_ ? ", vsync" : ", frame cap " + std::to_string(options.max_fps) + " fps") +
              (samples > 1 ? ", " + std::to_string(samples) + " samples a pixel" : ", no multisampling"));
    renderer_ = std::make_unique<Renderer>(engine.assets());
    draw_w_ = options.width;
    draw_h_ = options.height;
    hooks_ = std::make_unique<RenderHooks>(engine, *renderer_, [this] {
      if (!fast_forwarding_) Draw();
    });
    // The store page opens in the system's browser or store app; headless runs only record it.
    engine.store_page().SetOpener([](const std::string& address) { return SDL_OpenURL(address.c_str()) == 0; });
    pad_ = std::make_unique<Pad>();
    last_ = clock::now();
    cap_ = std::chrono::duration_cast<clock::duration>(std::chrono::duration<double>(1.0 / std::max(options.max_fps, 1)));
  }

  ~WindowSession() {
    pad_.reset();
    hooks_.reset();
    renderer_.reset();
    engine_.store_page().SetOpener({});
    SDL_GL_DeleteContext(gl_);
    SDL_DestroyWindow(window_);
    if (pads_) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
  }
  WindowSession(const WindowSession&) = delete;
  WindowSession& operator=(const WindowSession&) = delete;

  /// One frame: the window's events, the player's input and the engine's frame on measured time.
  /// False once the window is to close (then the frame may not have run).
  bool Frame() {
    Engine& engine = engine_;
    const bool fed = static_cast<bool>(options_.feed);
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
      if (fed) {
        if (e.type == SDL_QUIT || (kEscapeCloses && e.type == SDL_KEYDOWN && e.key.keysym.sym == SDLK_ESCAPE)) running_ = false;
        continue;
      }
      switch (e.type) {
        case SDL_QUIT: running_ = false; break;
        // A window that loses focus or is minimised is a phone app sent to the background.
        case SDL_APP_WILLENTERBACKGROUND: SetFocus(false); break;
        case SDL_APP_DIDENTERFOREGROUND: SetFocus(true); break;
        case SDL_WINDOWEVENT:
          if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST || e.window.event == SDL_WINDOWEVENT_MINIMIZED ||
              (kHiddenPauses && e.window.event == SDL_WINDOWEVENT_HIDDEN))
            SetFocus(false);
          else if (e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED || e.window.event == SDL_WINDOWEVENT_RESTORED ||
                   (kHiddenPauses && e.window.event == SDL_WINDOWEVENT_SHOWN))
            SetFocus(true);
          break;
        case SDL_KEYDOWN:
          if (kEscapeCloses && e.key.keysym.sym == SDLK_ESCAPE) running_ = false;
          keys_.Set(e.key.keysym.sym, true);
          // At once, so a tap released before the frame still counts as a press.
          if (e.key.keysym.sym == SDLK_SPACE) engine.input().SetButton("Gear", true);
          break;
        case SDL_KEYUP: keys_.Set(e.key.keysym.sym, false); break;
        case SDL_CONTROLLERDEVICEADDED: pad_->OnAdded(e.cdevice.which); break;
        case SDL_CONTROLLERDEVICEREMOVED: pad_->OnRemoved(e.cdevice.which); break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
          if (e.button.button != SDL_BUTTON_LEFT || e.button.which == SDL_TOUCH_MOUSEID) break;
          mouse_.Button(e.type == SDL_MOUSEBUTTONDOWN, ToPixels(static_cast<float>(e.button.x), static_cast<float>(e.button.y)));
          break;
        case SDL_MOUSEMOTION:
          if (e.motion.which != SDL_TOUCH_MOUSEID)
            mouse_.Motion(ToPixels(static_cast<float>(e.motion.x), static_cast<float>(e.motion.y)));
          break;
        case SDL_FINGERDOWN:
        case SDL_FINGERUP:
        case SDL_FINGERMOTION: {
          int ww = 1, wh = 1;
          SDL_GetWindowSize(window_, &ww, &wh);
          const auto type = e.type == SDL_FINGERDOWN ? PointerEvent::Type::Down
                            : e.type == SDL_FINGERUP ? PointerEvent::Type::Up
                                                     : PointerEvent::Type::Move;
          // Finger ids above the mouse's 0, so a mouse and a touch screen never share one.
          engine.input().Push({type, static_cast<int>(e.tfinger.fingerId % 1000) + 1,
                               ToPixels(e.tfinger.x * ww, e.tfinger.y * wh)});
          break;
        }
        default: break;
      }
    }
    const bool fast = options_.fast_forward && options_.fast_forward();
    if (fed) {
      if (!running_) return false;
      if (fast) return FastForward(options_.feed);
      const std::optional<double> seconds = options_.feed();
      if (!seconds) return false;
      const auto now = clock::now();
      engine.RunFrame(*seconds);
      // A played-back frame takes as long as it took when it was played.
      std::this_thread::sleep_until(now + std::chrono::duration_cast<clock::duration>(std::chrono::duration<double>(*seconds)));
      return true;
    }
    engine.input().SetAxis("Horizontal", (keys_.right ? 1.0f : 0.0f) - (keys_.left ? 1.0f : 0.0f));
    engine.input().SetAxis("Vertical", (keys_.up ? 1.0f : 0.0f) - (keys_.down ? 1.0f : 0.0f));
    // The on-screen controls' desktop inputs (see docs/controls.md).
    engine.input().SetAxis("Steering", (keys_.right ? 1.0f : 0.0f) - (keys_.left ? 1.0f : 0.0f) + pad_->Stick());
    engine.input().SetButton("Drive", keys_.up || pad_->Drive());
    engine.input().SetButton("Gear", keys_.space || pad_->Gear());
    // The UI lays out and takes touches in drawable pixels, so it follows the window's size.
    SDL_GL_GetDrawableSize(window_, &draw_w_, &draw_h_);
    Screen::SetSize(draw_w_, draw_h_);
    if (fast) {
      FastForward([&] { return std::optional<double>(engine.options().frame_time); });
      last_ = clock::now();
      return running_;
    }
    const auto now = clock::now();
    engine.RunFrame(std::chrono::duration<double>(now - last_).count());
    last_ = now;
    if (!vsync_) std::this_thread::sleep_until(now + cap_);
    return running_;
  }

 private:
  using clock = std::chrono::steady_clock;

  void Draw() {
    SDL_GL_GetDrawableSize(window_, &draw_w_, &draw_h_);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    renderer_->Render(draw_w_, draw_h_, StepFraction(engine_.clock()));
    SDL_GL_SwapWindow(window_);
  }

  // Frames of next()'s time one after another for about one refresh, then the last one drawn: what a
  // game stepped as fast as it goes shows. next() giving nothing ends the play, and the window.
  bool FastForward(const std::function<std::optional<double>()>& next) {
    constexpr auto kBudget = std::chrono::milliseconds(16);
    const auto start = clock::now();
    int frames = 0;
    fast_forwarding_ = true;
    do {
      const std::optional<double> seconds = next();
      if (!seconds) {
        running_ = false;
        break;
      }
      engine_.RunFrame(*seconds);
      ++frames;
    } while (running_ && clock::now() - start < kBudget);
    fast_forwarding_ = false;
    if (frames) Draw();
    return running_;
  }

  // Losing the foreground lets go of every pointer held, then pauses; the mouse knows of it too.
  void SetFocus(bool focused) {
    mouse_.SetFocus(focused);
    engine_.SetFocus(focused);
  }

  // Window points to drawable pixels, then SDL's y-down to our y-up from the bottom left.
  Vector2 ToPixels(float wx, float wy) const {
    int ww = 1, wh = 1;
    SDL_GetWindowSize(window_, &ww, &wh);
    const float sx = static_cast<float>(draw_w_) / ww, sy = static_cast<float>(draw_h_) / wh;
    return Vector2{wx * sx, draw_h_ - wy * sy};
  }

  Engine& engine_;
  const WindowOptions options_;
  bool pads_ = false;
  SDL_Window* window_ = nullptr;
  SDL_GLContext gl_ = nullptr;
  bool vsync_ = false;
  std::unique_ptr<Renderer> renderer_;
  int draw_w_ = 0, draw_h_ = 0;
  std::unique_ptr<RenderHooks> hooks_;
  Keys keys_;
  std::unique_ptr<Pad> pad_;
  MouseFinger mouse_{engine_.input()};
  clock::time_point last_;
  clock::duration cap_{};
  bool running_ = true;
  bool fast_forwarding_ = false;
};

}  // namespace

void RunWindow(Engine& engine, const WindowOptions& options, const volatile std::sig_atomic_t* quit) {
  WindowSession session(engine, options);
  for (long long frame = 0; !(quit && *quit) && (!options.frames || frame < *options.frames); ++frame)
    if (!session.Frame()) break;
}

#ifdef __EMSCRIPTEN__
void StartWindowInBrowser(Engine& engine, const WindowOptions& options) {
  // The session lives as long as the page: the browser, not a loop of ours, calls each frame.
  auto* session = new WindowSession(engine, options);
  emscripten_set_main_loop_arg(
      [](void* s) {
        if (!static_cast<WindowSession*>(s)->Frame()) emscripten_cancel_main_loop();
      },
      session, 0, false);
}
#else
void RenderScreenshot(Engine& engine, const std::string& png_path, int width, int height, long long frames) {
  OffscreenContext context(width, height, kSamples);
  Screen::SetSize(width, height);
  Renderer renderer(engine.assets());
  if (frames > 1) engine.StepFrames(static_cast<int>(frames - 1));
  bool drawn = false;
  {
    RenderHooks hooks(engine, renderer, [&] {
      context.Bind();
      renderer.Render(width, height, StepFraction(engine.clock()));
      drawn = true;
    });
    engine.StepFrame();
  }
  if (!drawn) throw std::runtime_error("screenshot: the frame was not drawn");
  context.Resolve();
  glFinish();
  WritePng(png_path, width, height, ReadPixelsTopDown(width, height));
  Log::Info("screenshot of frame " + std::to_string(engine.clock().frame_count()) + " written to " + png_path + " (" +
            std::to_string(renderer.stats().draw_calls) + " draw calls)");
}

#endif

}  // namespace engine
