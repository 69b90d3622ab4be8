#pragma once
#include <sys/types.h>

#include <string>
#include <vector>

/// A dockrun (or any program) started beside this one, its standard output read through a pipe.
struct ChildProcess {
  pid_t pid = -1;
  /// The read end of its standard output.
  int out = -1;
};

/// Starts args[0] with args, standard input from /dev/null, standard output into the pipe and the
/// standard error to /dev/null (or into the pipe too, with_errors); throws std::runtime_error naming
/// the program when it cannot.
ChildProcess SpawnChild(const std::vector<std::string>& args, bool with_errors = false);
/// Reads the child's output to its end and waits for it; its output and the wait's status.
std::string ReadToEnd(const ChildProcess& child, int& status);
/// The arguments as a shell would take them back ('a' 'b c'), for messages that repeat a command.
std::string CommandText(const std::vector<std::string>& args);
/// The path of the running program (/proc/self/exe), or fallback when it cannot be read.
std::string SelfProgram(const std::string& fallback);
