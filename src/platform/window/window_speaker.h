#pragma once
// The PC speaker through SDL audio: a square wave that lasts until silenced.
#include <SDL.h>

#include <cstdint>
#include <vector>

namespace veldan {

inline constexpr int kSpeakerRate = 44100;

// The n-th sample of a square wave of `hz` at kSpeakerRate, starting high.
std::int16_t SquareSample(std::uint64_t n, int hz);

class WindowSpeaker {
 public:
  // Opens an audio device: the one SDL_AUDIODRIVER names, otherwise the first of
  // the usual sound servers that opens. Without one the speaker stays silent.
  WindowSpeaker();
  ~WindowSpeaker();
  WindowSpeaker(const WindowSpeaker&) = delete;
  WindowSpeaker& operator=(const WindowSpeaker&) = delete;

  bool HasDevice() const { return device_ != 0; }
  // Starts a tone of `hz` (a new tone replaces the old one at once).
  void Start(int hz);
  void Stop();
  // Keeps enough of the wave queued while a tone sounds; call often (cheap).
  void Feed();
  bool Sounding() const { return hz_ > 0; }

 private:
  bool OpenDevice();

  bool audioUp_ = false;
  SDL_AudioDeviceID device_ = 0;
  int hz_ = 0;
  std::uint64_t sample_ = 0;  // samples of the current tone queued so far
  std::vector<std::int16_t> chunk_;
};

}  // namespace veldan
