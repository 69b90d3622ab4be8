#pragma once
#include <string>

/// The version of a data folder: 16 hex digits of a 64-bit FNV-1a digest over every regular file
/// under it, taken in order of their relative paths, each as its path, its size and its bytes. Any
/// added, removed, renamed or changed file gives another version. Throws std::runtime_error naming
/// the folder or a file that cannot be read.
std::string DataVersion(const std::string& data_dir);
