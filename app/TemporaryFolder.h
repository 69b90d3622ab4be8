#pragma once
#include <string>

/// A new folder under the system's temporary folder ($TMPDIR), removed with what it holds when this
/// goes, on every way out of its owner (a constructor that throws included).
class TemporaryFolder {
 public:
  /// Makes "<temporary folder>/<prefix>-XXXXXX"; throws std::runtime_error naming it when it cannot.
  explicit TemporaryFolder(const std::string& prefix);
  ~TemporaryFolder();
  TemporaryFolder(const TemporaryFolder&) = delete;
  TemporaryFolder& operator=(const TemporaryFolder&) = delete;
  const std::string& path() const { return path_; }

 private:
  std::string path_;
};
