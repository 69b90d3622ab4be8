/*
 * Starts a program with its output tied to a pipe, then drains and reaps it. SpawnChild hands out
 * a pid and a descriptor that stay the caller's until ReadToEnd closes the one and waits for the
 * other, so ReadToEnd runs once per child. CommandText quotes a command for messages, and
 * SelfProgram finds the running program's own path.
 */
#include "app/ChildProcess.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <stdexcept>

extern char** environ;

namespace {
std::string Quoted(const std::string& s) {
  std::string q = "'";
  // Nothing can be escaped inside single quotes, so a quote closes the string, adds \' and reopens
  // it: it's becomes 'it'\''s'.
  for (char c : s) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return q + "'";
}
}  // namespace

std::string CommandText(const std::vector<std::string>& args) {
  std::string s;
  for (const std::string& a : args) s += (s.empty() ? "" : " ") + Quoted(a);
  return s;
}

ChildProcess SpawnChild(const std::vector<std::string>& args, bool with_errors) {
  int fds[2];
  // Close-on-exec keeps the pipe's own descriptors out of started programs; the dup2 copies on 1
  // and 2 lose the flag and stay open.
  if (pipe2(fds, O_CLOEXEC) != 0) throw std::runtime_error(std::string("cannot make a pipe for '" + args[0] + "': ") + std::strerror(errno));
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_adddup2(&actions, fds[1], 1);
  if (with_errors)
    posix_spawn_file_actions_adddup2(&actions, fds[1], 2);
  else
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  std::vector<char*> argv;
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  pid_t pid = -1;
  const int failed = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  // While this process held a write end, ReadToEnd would never see the end of the output.
  close(fds[1]);
  if (failed) {
    close(fds[0]);
    throw std::runtime_error("cannot start '" + args[0] + "': " + std::strerror(failed));
  }
  return {pid, fds[0]};
}

std::string ReadToEnd(const ChildProcess& child, int& status) {
  std::string text;
  char buffer[4096];
  for (;;) {
    const ssize_t n = read(child.out, buffer, sizeof buffer);
    if (n > 0) {
      text.append(buffer, static_cast<size_t>(n));
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    break;
  }
  // The wait comes after the draining: a child blocked on a full pipe would never exit.
  close(child.out);
  status = 0;
  while (waitpid(child.pid, &status, 0) < 0 && errno == EINTR) {
  }
  return text;
}

std::string SelfProgram(const std::string& fallback) {
  std::error_code error;
  const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
  return error ? fallback : self.string();
}
