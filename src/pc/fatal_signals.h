#pragma once
// The ways out that no code of the program sees coming: every signal whose
// default action ends the process, other than the four taken as Ctrl-Break.
// Before the signal does its work, the files being made are removed and the
// presenter gives the terminal back.

namespace veldan {

// Ignores SIGPIPE and SIGXFSZ, so that a write to a closed pipe or past the file
// size limit fails like any other write; catches the other fatal signals that
// still have their default action. A program without Ctrl-Break (a tool) passes
// true to have the four break signals taken as fatal too. Safe to call more than once.
void InstallFatalSignals(bool breakSignalsToo = false);

// Called from the fatal-signal handler before the signal ends the process: only
// async-signal-safe calls. One at a time; nullptr removes it.
using FatalSignalRestore = void (*)();
void SetFatalSignalRestore(FatalSignalRestore restore);

// A file that is being made under a temporary name and must not outlive a fatal
// end. Returns a slot for UnregisterTemporaryFile, or -1 when the path is too long
// or all slots are taken (the file is then only removed on orderly ends).
int RegisterTemporaryFile(const char* path);
void UnregisterTemporaryFile(int slot);
// Removes every registered file now (for ends that skip destructors).
void RemoveTemporaryFiles();

}  // namespace veldan
