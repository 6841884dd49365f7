#pragma once
// The end of a run that a signal stopped while the main thread could not look: blocked
// on input that does not come (a terminal, a pipe, a FIFO), on output nobody reads, or in
// work that does not check for a stop. The main thread itself is made to end, so that no
// new file of its own can fall between its creation and its registration for removal.
#include <pthread.h>
#include <signal.h>

namespace veldan {

class AbruptEnd {
 public:
  // Called on the main thread: it is the one that will end, and takes SIGUSR2 for it.
  AbruptEnd();
  ~AbruptEnd();
  AbruptEnd(const AbruptEnd&) = delete;
  AbruptEnd& operator=(const AbruptEnd&) = delete;

  // From another thread: the main thread says the run was interrupted, removes the files
  // being made and exits with 128 + `signal`, as the cooperative end of a run does.
  void Now(int signal);

 private:
  pthread_t main_;
  struct sigaction earlier_ {};  // put back at the end
};

}  // namespace veldan
