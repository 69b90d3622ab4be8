#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <vector>

#include "engine/platform/DeviceInfo.h"
#include "engine/platform/Files.h"
#include "tests/support/Planted.h"
#include "tests/support/TestEngine.h"

using namespace engine;

namespace {
std::vector<std::string> FolderListing(const std::string& folder) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}
}  // namespace

TEST(Files, AtomicWriteReplacesTheWholeFileAndLeavesNoTemporary) {
  test::TempDir dir;
  const std::string path = dir.File("Save/record");
  Files::WriteAtomic(path, "first");
  Files::WriteAtomic(path, "second, longer");
  EXPECT_EQ(Files::ReadAll(path), "second, longer");
  EXPECT_EQ(FolderListing(dir.File("Save")), std::vector<std::string>{"record"});
  // A write interrupted before its rename leaves the old file readable beside the stray temporary.
  Files::WriteAtomic(path + ".tmp", "half writ");
  EXPECT_EQ(Files::ReadAll(path), "second, longer");
  Files::WriteAtomic(path, "third");
  EXPECT_EQ(Files::ReadAll(path), "third");
}

// The new content is a new file put in the old one's place: whatever held the old file (a hard
// link, a reader that has it open) keeps the old content whole.
TEST(Files, AtomicWriteReplacesTheFileRatherThanRewritingIt) {
  test::TempDir dir;
  const std::string path = dir.File("record");
  Files::WriteAtomic(path, "old");
  std::filesystem::create_hard_link(path, dir.File("old_record"));
  Files::WriteAtomic(path, "new");
  EXPECT_EQ(Files::ReadAll(path), "new");
  EXPECT_EQ(Files::ReadAll(dir.File("old_record")), "old");
}

// A link planted where the temporary file used to be made, or at the file itself, is never written
// through: the file outside the folder keeps its content and the file written is a file of its own.
TEST(Files, AtomicWriteNeverWritesThroughALink) {
  test::TempDir dir, outside;
  const std::string victim = outside.File("victim");
  for (const char* planted : {"Save/dockrun_update.tmp", "Save/dockrun_update"}) {
    SCOPED_TRACE(planted);
    Files::WriteAtomic(victim, "not yours");
    std::filesystem::create_directories(dir.File("Save"));
    std::filesystem::create_symlink(victim, dir.File(planted));
    Files::WriteAtomic(dir.File("Save/dockrun_update"), "record");
    EXPECT_EQ(Files::ReadAll(victim), "not yours");
    EXPECT_FALSE(std::filesystem::is_symlink(dir.File("Save/dockrun_update")));
    EXPECT_EQ(Files::ReadAll(dir.File("Save/dockrun_update")), "record");
    std::filesystem::remove_all(dir.File("Save"));
  }
}

// Only a regular file is read, up to the reader's limit: a FIFO would hang the open, a device would
// be read until memory runs out.
TEST(Files, ReadsTakeOnlyRegularFilesWithinTheLimit) {
  test::TempDir dir;
  test::Plant(test::Planted::kFifo, dir.File("fifo"), "");
  std::filesystem::create_symlink("/dev/zero", dir.File("zeros"));
  std::filesystem::create_directory(dir.File("folder"));
  Files::WriteAtomic(dir.File("big"), "");
  std::filesystem::resize_file(dir.File("big"), Files::kDataFile.max_bytes + 1);
  Files::WriteAtomic(dir.File("record"), "kept");
  std::filesystem::create_symlink("record", dir.File("link"));
  const struct {
    const char* name;
    Files::ReadRule rule;
    const char* reason;
  } refused[] = {
      {"fifo", Files::kDataFile, "it is not a regular file"},
      {"zeros", Files::kDataFile, "it is not a regular file"},
      {"folder", Files::kDataFile, "it is a folder"},
      {"big", Files::kDataFile, "it holds more than the 67108864 bytes"},
      {"record", {3, true}, "it holds more than the 3 bytes"},
      {"link", Files::kOwnFile, "it is a link"},
  };
  for (const auto& c : refused) {
    SCOPED_TRACE(c.name);
    try {
      Files::ReadAll(dir.File(c.name), c.rule);
      ADD_FAILURE() << "read";
    } catch (const std::runtime_error& e) {
      EXPECT_NE(std::string(e.what()).find("'" + dir.File(c.name) + "': " + c.reason), std::string::npos) << e.what();
    }
    if (std::string(c.reason).find("more than") != std::string::npos)
      EXPECT_THROW(Files::TryReadAll(dir.File(c.name), c.rule), Files::TooLarge);
    else
      EXPECT_FALSE(Files::TryReadAll(dir.File(c.name), c.rule));
  }
  EXPECT_EQ(Files::ReadAll(dir.File("link")), "kept") << "a data file may be a link";
  EXPECT_EQ(Files::ReadAll(dir.File("record"), {4, false}), "kept");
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
  EXPECT_NE(DeviceInfo::Gather(other.path()).device_id, first.device_id);
  EXPECT_EQ(first.platform, "Linux");
  EXPECT_FALSE(first.app_version.empty());
  EXPECT_FALSE(first.device_model.empty());
  // A damaged id file is replaced, not trusted, and so is a link in its place.
  Files::WriteAtomic(dir.File("device_id"), "not an id");
  EXPECT_NE(DeviceInfo::Gather(dir.path()).device_id, "not an id");
  Files::WriteAtomic(other.File("planted"), first.device_id);
  std::filesystem::remove(dir.File("device_id"));
  std::filesystem::create_symlink(other.File("planted"), dir.File("device_id"));
  EXPECT_NE(DeviceInfo::Gather(dir.path()).device_id, first.device_id);
  EXPECT_FALSE(std::filesystem::is_symlink(dir.File("device_id")));
  EXPECT_EQ(Files::ReadAll(other.File("planted")), first.device_id);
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
