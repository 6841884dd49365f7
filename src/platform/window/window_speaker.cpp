#include "platform/window/window_speaker.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace veldan {
namespace {

constexpr std::int16_t kAmplitude = 6000;
// Keep 100 to 150 ms queued: the program calls us far more often than that while
// a tone sounds, so a busy machine does not break the tone, and Stop() clears the
// queue at once, so silence is never late.
constexpr std::uint32_t kBytesPerMs = kSpeakerRate * sizeof(std::int16_t) / 1000;
constexpr std::uint32_t kQueueLowBytes = 100 * kBytesPerMs;
constexpr std::size_t kChunkSamples = kSpeakerRate / 20;  // 50 ms

bool Env(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr && *value != '\0';
}

}  // namespace

std::int16_t SquareSample(std::uint64_t n, int hz) {
  if (hz <= 0) return 0;
  // Half periods counted exactly in whole numbers, so the pitch does not drift.
  const std::uint64_t halfPeriods = n * 2 * static_cast<std::uint64_t>(hz) / kSpeakerRate;
  return (halfPeriods & 1) == 0 ? kAmplitude : static_cast<std::int16_t>(-kAmplitude);
}

WindowSpeaker::WindowSpeaker() {
  if (Env("SDL_AUDIODRIVER")) {
    if (SDL_AudioInit(nullptr) == 0) {
      audioUp_ = true;
      if (!OpenDevice()) {
        SDL_AudioQuit();
        audioUp_ = false;
      }
    }
    return;
  }
  // ALSA prints errors of its own when the machine has no sound card: only try it
  // when there is one.
  std::error_code error;
  const bool soundCard = std::filesystem::exists("/dev/snd", error);
  for (const char* driver : {"pulseaudio", "pipewire", "alsa"}) {
    if (std::string(driver) == "alsa" && !soundCard) continue;
    if (SDL_AudioInit(driver) != 0) continue;
    audioUp_ = true;
    if (OpenDevice()) return;
    SDL_AudioQuit();
    audioUp_ = false;
  }
}

WindowSpeaker::~WindowSpeaker() {
  if (device_ != 0) SDL_CloseAudioDevice(device_);
  if (audioUp_) SDL_AudioQuit();
}

bool WindowSpeaker::OpenDevice() {
  SDL_AudioSpec want{};
  want.freq = kSpeakerRate;
  want.format = AUDIO_S16SYS;
  want.channels = 1;
  want.samples = 1024;
  want.callback = nullptr;  // queued
  SDL_AudioSpec have{};
  device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
  if (device_ == 0) return false;
  SDL_PauseAudioDevice(device_, 0);
  return true;
}

void WindowSpeaker::Start(int hz) {
  hz_ = std::clamp(hz, 0, kSpeakerRate / 2);
  sample_ = 0;
  if (device_ == 0) return;
  SDL_ClearQueuedAudio(device_);
  Feed();
}

void WindowSpeaker::Stop() {
  hz_ = 0;
  if (device_ != 0) SDL_ClearQueuedAudio(device_);
}

void WindowSpeaker::Feed() {
  if (device_ == 0 || hz_ <= 0) return;
  while (SDL_GetQueuedAudioSize(device_) < kQueueLowBytes) {
    chunk_.resize(kChunkSamples);
    for (std::int16_t& s : chunk_) s = SquareSample(sample_++, hz_);
    if (SDL_QueueAudio(device_, chunk_.data(),
                       static_cast<std::uint32_t>(chunk_.size() * sizeof(std::int16_t))) != 0) {
      return;
    }
  }
}

}  // namespace veldan
