#pragma once
#include <functional>
#include <string>

// The persistent folder in the browser: a folder of the page's file system kept in IndexedDB.
// Writes land in memory at once; Flush copies them to IndexedDB in the background, as does the
// page going to the background.
namespace engine::WebStorage {

/// Mounts IndexedDB at folder and loads what it holds, then calls ready on the main loop. When the
/// browser refuses storage (a private window, a full disk) the error is logged and ready still
/// runs, on a folder that lasts as long as the page.
void MountPersistentFolder(const std::string& folder, std::function<void()> ready);

/// Starts writing the mounted folder's changes to IndexedDB; a flush asked for while one runs
/// follows it, so the last write always reaches storage. Does nothing before the folder is mounted.
void Flush();

}  // namespace engine::WebStorage
