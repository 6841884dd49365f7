/*
 * Bridges C++ to the page's JavaScript: the macros define the script side of each call, and the
 * functions in veldan::page wrap them in C++ types. Strings cross as NUL-terminated UTF-8, outward
 * as pointers and inward through buffers the wrapper owns, with -1 for "nothing there". The
 * EM_ASYNC_JS calls suspend the C++ stack until the awaited promise settles, so other page events
 * can run in the middle of them.
 */
#include "platform/web/page.h"

#include <emscripten.h>

#include <array>

// The page's side is the object `veldanPage` of web/veldan-page.js.
// clang-format off
EM_JS(void, veldan_show, (const void* rgba, int width, int height, int firstRow, int rows), {
  veldanPage.show(HEAPU8.subarray(rgba, rgba + width * height * 4), width, height, firstRow, rows);
});
EM_JS(void, veldan_screen_text, (const char* text), {
  veldanPage.screenText(text ? UTF8ToString(text) : null);
});
// Flags are zero or more, which leaves -1 free to mean an empty queue. stringToUTF8 cuts to the
// buffer size, terminator included: 64 bytes hold at most 63 of text.
EM_JS(int, veldan_take_key, (char* key, int keySize, char* code, int codeSize), {
  const event = veldanPage.takeKey();
  if (!event) return -1;
  stringToUTF8(event.key, key, keySize);
  stringToUTF8(event.code, code, codeSize);
  return event.mods;
});
EM_ASYNC_JS(void, veldan_wait_for_key, (), { await veldanPage.keyArrived(); });
EM_ASYNC_JS(void, veldan_yield, (double checks), { await veldanPage.yieldToPage(checks); });
EM_JS(void, veldan_tone, (int hz), { veldanPage.tone(hz); });
EM_JS(void, veldan_silence, (), { veldanPage.silence(); });
EM_ASYNC_JS(void, veldan_load_folder, (const char* path), {
  await veldanPage.loadFolder(UTF8ToString(path));
});
EM_ASYNC_JS(int, veldan_save_folder, (), { return (await veldanPage.saveFolder()) ? 1 : 0; });
EM_ASYNC_JS(void, veldan_finished, (int exitCode), { await veldanPage.finished(exitCode); });
EM_JS(void, veldan_busy_span, (double ms), { veldanPage.busySpan(ms); });
EM_JS(void, veldan_key_seen, (double check), { veldanPage.keySeen(check); });
// An empty setting gives 0 and an absent one -1. The length is that of the full value, even when
// the copy was cut to fit.
EM_JS(int, veldan_setting, (const char* name, char* value, int size), {
  const found = new URLSearchParams(location.search).get(UTF8ToString(name));
  if (found === null) return -1;
  stringToUTF8(found, value, size);
  return lengthBytesUTF8(found);
});
// clang-format on

namespace veldan::page {

void Show(std::span<const std::uint32_t> rgba, int width, int height, int firstRow, int rows) {
  if (rgba.size() < static_cast<std::size_t>(width) * static_cast<std::size_t>(height)) return;
  if (firstRow < 0 || rows < 0 || firstRow + rows > height) return;
  // The page gets a view of this memory, not a copy, and always of the whole picture; the row
  // range only says what changed.
  veldan_show(rgba.data(), width, height, firstRow, rows);
}

void ShowScreenText(const std::string* text) {
  veldan_screen_text(text != nullptr ? text->c_str() : nullptr);
}

std::optional<KeyEvent> TakeKey() {
  std::array<char, 64> key{};
  std::array<char, 64> code{};
  const int mods = veldan_take_key(key.data(), key.size(), code.data(), code.size());
  if (mods < 0) return std::nullopt;
  return KeyEvent{key.data(), code.data(), static_cast<unsigned>(mods)};
}

void WaitForKey() {
  veldan_wait_for_key();
}
void Yield(std::uint64_t checks) {
  // A double holds whole numbers exactly up to 2^53.
  veldan_yield(static_cast<double>(checks));
}
void Sleep(int ms) {
  // A negative wait must become 0 first, since the unsigned cast would turn -1 into about 49 days.
  emscripten_sleep(static_cast<unsigned>(ms > 0 ? ms : 0));
}
void Tone(int hz) {
  veldan_tone(hz);
}
void Silence() {
  veldan_silence();
}
void LoadFolder(const std::string& path) {
  veldan_load_folder(path.c_str());
}
bool SaveFolder() {
  return veldan_save_folder() != 0;
}
void Finished(int exitCode) {
  veldan_finished(exitCode);
}
void ReportBusySpan(double ms) {
  veldan_busy_span(ms);
}

void ReportKeySeen(std::uint64_t check) {
  veldan_key_seen(static_cast<double>(check));
}

std::optional<std::string> Setting(const char* name) {
  std::array<char, 256> value{};
  const int length = veldan_setting(name, value.data(), value.size());
  if (length < 0) return std::nullopt;
  // Reads up to the terminator, so a value over 255 bytes comes back shortened.
  return std::string(value.data());
}

}  // namespace veldan::page
