#include "pc/fatal_signals.h"

#include <unistd.h>

#include <array>
#include <atomic>
#include <csignal>
#include <cstring>
#include <initializer_list>

namespace veldan {
namespace {

constexpr std::size_t kSlots = 4;
constexpr std::size_t kPathCapacity = 4096;

// Process-wide on purpose, like the break flag: a signal handler can reach
// nothing else. Each slot's path is written before the slot is marked in use and
// the mark is cleared before the path is reused, so the handler never sees half
// a path.
struct Registry {
  std::array<std::array<char, kPathCapacity>, kSlots> paths{};
  std::array<volatile std::sig_atomic_t, kSlots> inUse{};
  FatalSignalRestore restore = nullptr;
  bool installed = false;
};

Registry& TheRegistry() {
  static Registry registry;
  return registry;
}

extern "C" void OnFatalSignal(int sig) {
  RemoveTemporaryFiles();
  const FatalSignalRestore restore = TheRegistry().restore;
  if (restore != nullptr) restore();
  // SA_RESETHAND has put the default action back, and the signal is blocked until
  // the handler returns: then it ends the process as it would have without us.
  raise(sig);
}

// The signals whose default action ends the process, apart from the two that are
// ignored and, unless asked for, the break signals the program handles itself.
bool EndsTheProcess(int sig, bool breakSignalsToo) {
  switch (sig) {
    case SIGINT:
    case SIGTERM:
    case SIGHUP:
    case SIGQUIT:
      return breakSignalsToo;
    case SIGABRT:
    case SIGALRM:
    case SIGBUS:
    case SIGFPE:
    case SIGILL:
    case SIGIO:
    case SIGPROF:
    case SIGPWR:
    case SIGSEGV:
    case SIGSTKFLT:
    case SIGSYS:
    case SIGTRAP:
    case SIGUSR1:
    case SIGUSR2:
    case SIGVTALRM:
    case SIGXCPU:
      return true;
    default:
      return sig >= SIGRTMIN && sig <= SIGRTMAX;
  }
}

}  // namespace

void InstallFatalSignals(bool breakSignalsToo) {
  Registry& r = TheRegistry();
  if (r.installed) return;
  r.installed = true;
  for (int sig : {SIGPIPE, SIGXFSZ}) std::signal(sig, SIG_IGN);
  struct sigaction action {};
  action.sa_handler = OnFatalSignal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESETHAND;
  for (int sig = 1; sig < NSIG; ++sig) {
    if (!EndsTheProcess(sig, breakSignalsToo)) continue;
    // A handler that is already there (a sanitizer's, an ignore inherited from the
    // parent) stays: only default actions are taken over.
    struct sigaction current {};
    if (sigaction(sig, nullptr, &current) != 0 || current.sa_handler != SIG_DFL ||
        (current.sa_flags & SA_SIGINFO) != 0) {
      continue;
    }
    sigaction(sig, &action, nullptr);
  }
}

void SetFatalSignalRestore(FatalSignalRestore restore) {
  TheRegistry().restore = restore;
}

int RegisterTemporaryFile(const char* path) {
  Registry& r = TheRegistry();
  const std::size_t length = std::strlen(path);
  if (length >= kPathCapacity) return -1;
  for (std::size_t slot = 0; slot < kSlots; ++slot) {
    if (r.inUse[slot] != 0) continue;
    std::memcpy(r.paths[slot].data(), path, length + 1);
    std::atomic_signal_fence(std::memory_order_release);  // the path before the mark
    r.inUse[slot] = 1;
    return static_cast<int>(slot);
  }
  return -1;
}

void UnregisterTemporaryFile(int slot) {
  if (slot < 0 || static_cast<std::size_t>(slot) >= kSlots) return;
  TheRegistry().inUse[static_cast<std::size_t>(slot)] = 0;
}

void RemoveTemporaryFiles() {
  Registry& r = TheRegistry();
  for (std::size_t slot = 0; slot < kSlots; ++slot) {
    if (r.inUse[slot] == 0) continue;
    r.inUse[slot] = 0;
    unlink(r.paths[slot].data());
  }
}

}  // namespace veldan
