/*
 * Runs a program to its end with a given environment and folder, and returns its exit status and
 * output. Its standard streams are files in a temporary folder, so a program that writes a lot
 * cannot block on a full pipe, and the output is read only after the wait.
 */
#include "ship/ship_run.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <cstdlib>

#include "support/veldan_run.h"

namespace veldan::test {

Output RunProgram(const std::vector<std::string>& argv, const std::vector<std::string>& env,
                  const std::string& input, const std::filesystem::path& dir) {
  TempDir io;
  WriteFile(io / "in", input);
  const std::string in = (io / "in").string(), out = (io / "out").string(),
                    err = (io / "err").string();
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, in.c_str(), O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  posix_spawn_file_actions_addopen(&actions, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  // posix_spawn has no portable chdir action, so the program is started through env -C.
  std::vector<std::string> full = {"/usr/bin/env", "-C", dir.string()};
  full.insert(full.end(), argv.begin(), argv.end());
  std::vector<char*> args, vars;
  // The pointers refer to the strings in full, which must not change until the program has been
  // started.
  for (const std::string& a : full) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  for (const std::string& v : env) vars.push_back(const_cast<char*>(v.c_str()));
  vars.push_back(nullptr);
  pid_t pid = 0;
  const int spawned = posix_spawn(&pid, args[0], &actions, nullptr, args.data(), vars.data());
  posix_spawn_file_actions_destroy(&actions);
  Output result;
  // This covers only a failure to start env itself. A missing program shows up as env's own exit
  // status, normally 127.
  if (spawned != 0) {
    result.err = "cannot start " + argv.at(0);
    return result;
  }
  int status = 0;
  waitpid(pid, &status, 0);
  // A program ended by a signal keeps the initial -1.
  if (WIFEXITED(status)) result.status = WEXITSTATUS(status);
  result.out = ReadFile(io / "out");
  result.err = ReadFile(io / "err");
  return result;
}

std::vector<std::string> PlainEnv(std::vector<std::string> extra) {
  extra.push_back("PATH=/usr/bin:/bin");
  extra.push_back("LC_ALL=C.UTF-8");
  if (const char* home = std::getenv("HOME")) extra.push_back(std::string("HOME=") + home);
  return extra;
}

}  // namespace veldan::test
