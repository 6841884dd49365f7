#pragma once
// Every exit code of the program and every DOS error number its file layer
// reports, in one place. A failed file operation exits with its error number
// ("Runtime error N" ends the run with code N).

namespace veldan {

namespace exit_code {
inline constexpr int kSuccess = 0;
// The program cannot start or go on: no driver file or one not ours, no display
// to be had, a BMP compression it does not know, a start file it cannot write.
inline constexpr int kCannotRun = 1;
// A command line or VELDAN_DISPLAY the program does not take.
inline constexpr int kUsage = 2;
// Ctrl-Break ends the run at once.
inline constexpr int kBreak = 255;
}  // namespace exit_code

namespace dos_error {
inline constexpr int kFileNotFound = 2;
inline constexpr int kPathNotFound = 3;
inline constexpr int kTooManyOpenFiles = 4;
inline constexpr int kAccessDenied = 5;
inline constexpr int kReadPastEnd = 100;
inline constexpr int kWriteFault = 101;
inline constexpr int kFileNotOpen = 103;
inline constexpr int kSeekFailed = 131;
}  // namespace dos_error

}  // namespace veldan
