#pragma once
#include <functional>
#include <string>
#include <vector>

namespace engine {

/// Opens this app's page in the platform's store. The platform layer holds no system calls of its
/// own: the windowed app sets an opener (the system's browser or store); headless runs and tests
/// have none, so a request is only recorded.
class StorePage {
 public:
  /// The current engine's StorePage, or null.
  static StorePage* Current();
  /// Opens an address; true when the system took it.
  using Opener = std::function<bool(const std::string& address)>;

  /// Sets the opener; an empty one returns to recording only.
  void SetOpener(Opener opener) { opener_ = std::move(opener); }
  /// Records the request and, with an opener set, opens address. False when nothing was opened
  /// (no opener, an empty address, or the system refused; the last two are logged as warnings).
  bool Open(const std::string& address);
  /// Every address asked for in this run, in order.
  const std::vector<std::string>& requests() const { return requests_; }

 private:
  Opener opener_;
  std::vector<std::string> requests_;
};

}  // namespace engine
