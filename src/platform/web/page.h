#pragma once
// What the C++ program asks of its page (web/veldan-page.js): the few calls across.
// The waits suspend the program (ASYNCIFY) and give the tab back to the browser.
#include <cstdint>
#include <optional>
#include <span>
#include <string>

namespace veldan::page {

// Shows `rgba` (width x height pixels, bytes in the canvas's R, G, B, A order); only
// its `rows` rows from `firstRow` on have changed since the last call of that size.
void Show(std::span<const std::uint32_t> rgba, int width, int height, int firstRow, int rows);

// What the text screen shows now (its 25 rows, each ended by '\n', codes the page
// could not show as '?'), or nothing in graphics: the page's key help and taps go
// by it.
void ShowScreenText(const std::string* text);

struct KeyEvent {
  std::string key;    // KeyboardEvent.key
  std::string code;   // KeyboardEvent.code
  unsigned mods = 0;  // dom_mod flags
};
// The oldest key event the page holds, if any.
std::optional<KeyEvent> TakeKey();
// Suspends until the page holds a key event.
void WaitForKey();
// Lets the page run (events, painting) and comes back at once; `checks` is how many
// checks for a waiting key the program has made since it took a key.
void Yield(std::uint64_t checks);
// Suspends for `ms` milliseconds.
void Sleep(int ms);

void Tone(int hz);
void Silence();

// The program's folder: loaded from the browser's storage, saved back to it.
void LoadFolder(const std::string& path);
// False when the storage refused files the program wrote since the last save (the
// page says which); a storage that keeps refusing the same files says so once.
bool SaveFolder();

// The program has ended with `exitCode`: the page offers to start again and this
// returns when the user asks for it.
void Finished(int exitCode);

// One busy span of the program (from a key taken to the next key wait, pauses
// left out), in milliseconds, for the page's own timing.
void ReportBusySpan(double ms);

// A key was first seen by the `check`-th check for a waiting key since the last key
// was taken (a key pressed during a long drawing), so that a test can replay it.
void ReportKeySeen(std::uint64_t check);

// A setting given in the page's address (?seed=1), if any.
std::optional<std::string> Setting(const char* name);

}  // namespace veldan::page
