#include "engine/platform/WebStorage.h"

#include <emscripten/emscripten.h>

#include <utility>

#include "engine/core/Log.h"

namespace {

std::function<void()>& ReadyCallback() {
  static std::function<void()> ready;
  return ready;
}

}  // namespace

// Called by the page's JavaScript once the folder's contents came from IndexedDB.
extern "C" EMSCRIPTEN_KEEPALIVE void dockrun_persistent_folder_loaded(int ok) {
  if (!ok) engine::Log::Warning("saves: the browser keeps no storage for this page; saves last until it closes");
  std::function<void()> ready = std::move(ReadyCallback());
  ReadyCallback() = nullptr;
  if (ready) ready();
}

namespace {

// clang-format off
EM_JS(void, MountIdbfs, (const char* folder), {
  const path = UTF8ToString(folder);
  const storage = { mounted: false, busy: false, again: false };
  // One copy to IndexedDB at a time; one asked for meanwhile follows it.
  storage.flush = () => {
    if (!storage.mounted) return;
    if (storage.busy) {
      storage.again = true;
      return;
    }
    storage.busy = true;
    const run = () => FS.syncfs(false, (err) => {
      if (err) console.error('saves: writing to IndexedDB failed: ' + err);
      if (storage.again) {
        storage.again = false;
        run();
      } else {
        storage.busy = false;
      }
    });
    run();
  };
  Module.dockrunStorage = storage;
  // A page sent to the background may be closed without a word: what was appended goes too.
  document.addEventListener('visibilitychange', () => {
    if (document.visibilityState === 'hidden') storage.flush();
  });
  try {
    FS.mkdirTree(path);
    FS.mount(IDBFS, {}, path);
  } catch (e) {
    console.warn('saves: cannot mount IndexedDB at ' + path + ': ' + e);
    _dockrun_persistent_folder_loaded(0);
    return;
  }
  FS.syncfs(true, (err) => {
    if (err) console.warn('saves: cannot read IndexedDB: ' + err);
    storage.mounted = !err;
    _dockrun_persistent_folder_loaded(err ? 0 : 1);
  });
});

EM_JS(void, FlushIdbfs, (), {
  if (Module.dockrunStorage) Module.dockrunStorage.flush();
});
// clang-format on

}  // namespace

namespace engine::WebStorage {

void MountPersistentFolder(const std::string& folder, std::function<void()> ready) {
  ReadyCallback() = std::move(ready);
  MountIdbfs(folder.c_str());
}

void Flush() { FlushIdbfs(); }

}  // namespace engine::WebStorage
