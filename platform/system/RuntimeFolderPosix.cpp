// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/system/RuntimeFolder.h"

#include <unistd.h>

#include <climits>
#include <csignal>
#include <cstdlib>
#include <string>

namespace {

// The folder's path where the abort handler can read it: a signal handler may
// call only async-signal-safe functions, rmdir among them.
char g_folder[PATH_MAX] = "";
struct sigaction g_keptAbortAction = {};

void RemoveOnAbort(int signal) {
  RuntimeFolder::RemoveNow();
  // The handler was reset to the default one on entry: the abort goes on.
  std::raise(signal);
}

}  // namespace

RuntimeFolder::RuntimeFolder() {
  const char* current = std::getenv("XDG_RUNTIME_DIR");
  if (current && current[0] != '\0') return;
  const char* temporary = std::getenv("TMPDIR");
  std::string pattern = temporary && temporary[0] != '\0' ? temporary : "/tmp";
  pattern += "/zerdak-runtime-XXXXXX";
  if (pattern.size() >= sizeof g_folder || mkdtemp(pattern.data()) == nullptr) return;
  pattern.copy(g_folder, pattern.size());
  g_folder[pattern.size()] = '\0';
  setenv("XDG_RUNTIME_DIR", g_folder, 1);
  made_ = true;

  struct sigaction action = {};
  action.sa_handler = RemoveOnAbort;
  action.sa_flags = SA_RESETHAND;
  sigemptyset(&action.sa_mask);
  sigaction(SIGABRT, &action, &g_keptAbortAction);
}

RuntimeFolder::~RuntimeFolder() {
  if (!made_) return;
  sigaction(SIGABRT, &g_keptAbortAction, nullptr);
  RemoveNow();
}

void RuntimeFolder::RemoveNow() {
  if (g_folder[0] == '\0') return;
  rmdir(g_folder);
  g_folder[0] = '\0';
}
