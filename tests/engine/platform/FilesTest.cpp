/*
 * Runs the file helpers and the device id lookup on real temporary folders, and the save-folder
 * lookup on changed environment variables. Those variables belong to the whole process, so that
 * last test must not run beside threads that read them.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "engine/platform/DeviceInfo.h"
#include "engine/platform/Files.h"
#include "tests/support/TestEngine.h"

using namespace engine;

TEST(Files, AtomicWriteReplacesTheWholeFileAndLeavesNoTemporary) {
  test::TempDir dir;
  const std::string path = dir.File("Save/record");
  Files::WriteAtomic(path, "first");
  Files::WriteAtomic(path, "second, longer");
  EXPECT_EQ(Files::ReadAll(path), "second, longer");
  EXPECT_FALSE(std::filesystem::exists(path + ".tmp"));
  // A write interrupted before its rename leaves the old file readable beside the stray temporary.
  Files::WriteAtomic(path + ".tmp", "half writ");
  EXPECT_EQ(Files::ReadAll(path), "second, longer");
  // The stray temporary now occupies the name that the next write may need, and must not block it.
  Files::WriteAtomic(path, "third");
  EXPECT_EQ(Files::ReadAll(path), "third");
}

TEST(Files, ErrorsNameThePath) {
  test::TempDir dir;
  try {
    Files::ReadAll(dir.File("missing.json"));
    // FAIL returns from the test, so the checks after the try block run only if ReadAll threw.
    FAIL();
  } catch (const std::runtime_error& e) {
    EXPECT_NE(std::string(e.what()).find("missing.json"), std::string::npos);
  }
  EXPECT_FALSE(Files::TryReadAll(dir.File("missing.json")));
  // A folder opens like a file but every read of it fails: an error, never an empty text.
  std::filesystem::create_directory(dir.File("folder"));
  EXPECT_THROW(Files::ReadAll(dir.File("folder")), std::runtime_error);
  // A regular file stands where the parent folder would have to be, so the folder cannot be
  // created.
  Files::WriteAtomic(dir.File("blocker"), "x");
  EXPECT_THROW(Files::WriteAtomic(dir.File("blocker/inside"), "y"), std::runtime_error);
  EXPECT_EQ(Files::Join("a/", "/b"), "a/b");
}

TEST(DeviceInfo, TheDeviceIdIsKeptPerInstallAndNotDrawnFromTheSeed) {
  test::TempDir dir;
  const DeviceInfo first = DeviceInfo::Gather(dir.path());
  const DeviceInfo again = DeviceInfo::Gather(dir.path());
  EXPECT_EQ(first.device_id.size(), 32u);
  EXPECT_EQ(first.device_id, again.device_id);
  test::TempDir other;
  // An id drawn from a fixed seed would come out equal in both folders.
  EXPECT_NE(DeviceInfo::Gather(other.path()).device_id, first.device_id);
  EXPECT_EQ(first.platform, "Linux");
  EXPECT_FALSE(first.app_version.empty());
  EXPECT_FALSE(first.device_model.empty());
  // A damaged id file is replaced, not trusted.
  Files::WriteAtomic(dir.File("device_id"), "not an id");
  EXPECT_NE(DeviceInfo::Gather(dir.path()).device_id, "not an id");
}

TEST(DeviceInfo, PersistentFolderPrefersTheSaveDirThenXdg) {
  EXPECT_EQ(ResolvePersistentFolder("/tmp/x"), "/tmp/x");
  const char* old = std::getenv("XDG_DATA_HOME");
  // Copied because setenv may invalidate the pointer; afterwards old is only tested for null.
  const std::string keep = old ? old : "";
  setenv("XDG_DATA_HOME", "/srv/data", 1);
  EXPECT_EQ(ResolvePersistentFolder(""), "/srv/data/dockrun");
  unsetenv("XDG_DATA_HOME");
  // Makes sure HOME is set, since building a std::string from a null getenv result is undefined.
  setenv("HOME", std::getenv("HOME") ? std::getenv("HOME") : "/root", 1);
  EXPECT_EQ(ResolvePersistentFolder(""), std::string(std::getenv("HOME")) + "/.local/share/dockrun");
  if (old) setenv("XDG_DATA_HOME", keep.c_str(), 1);
}
