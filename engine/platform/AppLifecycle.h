#pragma once
#include <functional>
#include <vector>

namespace engine {

/// Whether the app is in the foreground. The windowed app reports focus loss and minimising as a
/// phone reports going to the background; the game listens to pause and resume.
class AppLifecycle {
 public:
  /// The current engine's AppLifecycle, or null.
  static AppLifecycle* Current();
  /// Called with true when the app is paused, false when it resumes.
  using Listener = std::function<void(bool paused)>;

  /// Adds a listener; returns its id.
  int AddListener(Listener listener);
  void RemoveListener(int id);
  /// Reports the app paused or resumed; listeners hear only changes, in the order added. A listener
  /// that raises is logged and the others still hear it.
  void SetPaused(bool paused);
  /// True while the app is in the background.
  bool paused() const { return paused_; }

 private:
  struct Entry {
    int id;
    Listener listener;
  };
  std::vector<Entry> listeners_;
  int next_id_ = 1;
  bool paused_ = false;
};

}  // namespace engine
