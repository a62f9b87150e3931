// The PC speaker as a quiet square wave on the sound device. Without a
// device the tone is silence; nothing fails.
#include <SDL2/SDL.h>

#include <atomic>

#include "platform/display.h"
#include "platform/dos.h"

namespace {
struct Speaker {
    int state;  // 0 not tried yet, 1 playing through a device, -1 no device
    SDL_AudioDeviceID device;
    int rate;
    // Shared with the audio thread.
    std::atomic<unsigned> frequency;
    // A tone lasts as long as sound() was on, even when the device's
    // buffering makes it start late: the samples played of it, and its
    // length once nosound() ended it (-1 while it is on).
    std::atomic<long> samples_played;
    std::atomic<long> samples_total;
    Uint32 started_ms;
};
}  // namespace

static Speaker speaker;

// A quarter of full scale: audible but not loud.
static const Sint16 AMPLITUDE = 8192 / 4;

static void fill_audio(void*, Uint8* stream, int length) {
    static double phase = 0;  // in periods, 0..1
    Sint16* out = reinterpret_cast<Sint16*>(stream);
    int count = length / static_cast<int>(sizeof(Sint16));
    unsigned frequency = speaker.frequency.load();
    double step = static_cast<double>(frequency) / speaker.rate;
    for (int i = 0; i < count; i++) {
        long total = speaker.samples_total.load();
        if (frequency == 0 || (total >= 0 && speaker.samples_played.load() >= total)) {
            out[i] = 0;
            continue;
        }
        speaker.samples_played.fetch_add(1);
        out[i] = phase < 0.5 ? AMPLITUDE : -AMPLITUDE;
        phase += step;
        if (phase >= 1) phase -= 1;
    }
}

static bool open_device() {
    if (speaker.state != 0) return speaker.state > 0;
    speaker.state = -1;
    // Headless there is no window to turn SIGTERM into a quit event.
    if (display_is_headless()) SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return false;
    SDL_AudioSpec wanted, obtained;
    SDL_zero(wanted);
    wanted.freq = 44100;
    wanted.format = AUDIO_S16SYS;
    wanted.channels = 1;
    wanted.samples = 512;
    wanted.callback = fill_audio;
    speaker.device =
        SDL_OpenAudioDevice(nullptr, 0, &wanted, &obtained, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE);
    if (speaker.device == 0) {
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return false;
    }
    speaker.rate = obtained.freq;
    speaker.samples_total.store(0);
    speaker.state = 1;
    SDL_PauseAudioDevice(speaker.device, 0);
    return true;
}

void sound(unsigned frequency) {
    if (frequency == 0) {
        nosound();
        return;
    }
    if (!open_device()) return;
    SDL_LockAudioDevice(speaker.device);
    speaker.frequency.store(frequency);
    speaker.samples_played.store(0);
    speaker.samples_total.store(-1);
    SDL_UnlockAudioDevice(speaker.device);
    speaker.started_ms = SDL_GetTicks();
}

void nosound() {
    if (speaker.state <= 0 || speaker.samples_total.load() >= 0) return;
    long length = static_cast<long>(SDL_GetTicks() - speaker.started_ms) * speaker.rate / 1000;
    speaker.samples_total.store(length);
}

void delay(unsigned milliseconds) { SDL_Delay(milliseconds); }
