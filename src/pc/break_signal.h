#pragma once
// Ctrl-Break from outside the key stream: SIGINT, SIGTERM, SIGHUP and SIGQUIT.

namespace veldan {

// Installs the handlers. A signal only sets a flag; the console notices it at
// its next read or write, as the PC noticed Ctrl-Break.
void InstallBreakSignals();
// True once a break signal has arrived; clears it.
bool TakeBreakSignal();
// Sets the flag (presenters that see Ctrl-Break as an event call it).
void RaiseBreakSignal();

}  // namespace veldan
