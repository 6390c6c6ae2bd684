// The PC speaker through SDL audio: a square wave at the frequency of the timer's channel 2
// while the gate is open. Audio opens the first time a tone is wanted, so that starting the
// editor stays cheap; without a usable device the speaker is simply silent.
#include <sys/stat.h>

#include <atomic>
#include <cstdlib>
#include <string>

#include "host/sdl/sdl_internal.h"

namespace host_sdl {

namespace {

constexpr int sample_rate = 48000;
constexpr int16_t amplitude = 6000;

} // namespace

void SDLCALL speaker_output::fill(void* self, Uint8* stream, int len) {
    auto& speaker = *static_cast<speaker_output*>(self);
    auto* out = reinterpret_cast<int16_t*>(stream);
    int n = len / static_cast<int>(sizeof(int16_t));
    uint32_t f = speaker.frequency_.load(std::memory_order_relaxed);
    // Tones above what the rate can carry would only alias; the ear would not hear them.
    if (f == 0 || f >= sample_rate / 2) {
        for (int i = 0; i < n; ++i)
            out[i] = 0;
        return;
    }
    // The phase runs over the full 32 bits once per cycle; its top bit is the square wave.
    auto step = static_cast<uint32_t>((static_cast<uint64_t>(f) << 32) / sample_rate);
    for (int i = 0; i < n; ++i) {
        out[i] = (speaker.phase_ & 0x80000000u) ? static_cast<int16_t>(-amplitude) : amplitude;
        speaker.phase_ += step;
    }
}

namespace {

// Without a sound card or a sound server, SDL's ALSA back end would print a page of errors
// before giving up; a machine like that stays silent without asking.
bool sound_possible() {
    if (std::getenv("SDL_AUDIODRIVER") || std::getenv("PULSE_SERVER")) return true;
    struct stat st {};
    if (stat("/dev/snd", &st) == 0) return true;
    const char* run = std::getenv("XDG_RUNTIME_DIR");
    if (!run) return false;
    std::string dir = run;
    return stat((dir + "/pulse/native").c_str(), &st) == 0 ||
           stat((dir + "/pipewire-0").c_str(), &st) == 0;
}

} // namespace

bool speaker_output::open_device() {
    tried_ = true;
    if (!sound_possible() || SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return false;
    SDL_AudioSpec want{};
    want.freq = sample_rate;
    want.format = AUDIO_S16SYS;
    want.channels = 1;
    want.samples = 512;
    want.callback = fill;
    want.userdata = this;
    device_ = SDL_OpenAudioDevice(nullptr, 0, &want, nullptr, 0);
    if (device_ == 0) {
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return false;
    }
    return true;
}

void speaker_output::update() {
    bool on = pc::speaker_on();
    if (!on && !playing_) return;
    uint32_t f = on ? pc::speaker_frequency() : 0;
    frequency_.store(f, std::memory_order_relaxed);
    if (on && device_ == 0 && (tried_ || !open_device())) return;
    if (on != playing_ && device_ != 0) SDL_PauseAudioDevice(device_, on ? 0 : 1);
    playing_ = on;
}

void speaker_output::close() {
    if (device_ != 0) {
        SDL_CloseAudioDevice(device_);
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
    device_ = 0;
    tried_ = false;
    playing_ = false;
    frequency_.store(0, std::memory_order_relaxed);
}

} // namespace host_sdl
