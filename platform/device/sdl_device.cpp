/*
 * Provides SDL backends for vibration, opening addresses and sharing text. The vibration factory
 * picks the first device that can rumble and gives it to a backend that owns it; when there is
 * none, it returns a recording backend that also logs. Addresses go to SDL's opener and shared
 * text to the clipboard, with failures logged and returned as false.
 */
#include "platform/device/sdl_device.hpp"

#include <SDL.h>

#include "platform/core/log.hpp"

namespace fr::device {
namespace {

class SdlHaptics : public HapticsBackend {
  public:
    // Takes over an open handle with rumble already initialised, along with the caller's hold on
    // the haptic subsystem.
    explicit SdlHaptics(SDL_Haptic* h) : haptic_(h) {}
    ~SdlHaptics() override {
        // The device must be closed while its subsystem is still up; the quit then balances the
        // initialisation in make_sdl_haptics.
        SDL_HapticClose(haptic_);
        SDL_QuitSubSystem(SDL_INIT_HAPTIC);
    }
    SdlHaptics(const SdlHaptics&) = delete;
    SdlHaptics& operator=(const SdlHaptics&) = delete;

    void begin_frame(std::uint64_t, double) override {
        // Zero means no pulse is waiting. The time is checked once per frame, so the pulse starts
        // in the first frame at or after it.
        if (second_pulse_at_ && SDL_GetTicks64() >= second_pulse_at_) {
            SDL_HapticRumblePlay(haptic_, 0.8f, 60);
            second_pulse_at_ = 0;
        }
    }
    void play(HapticEffect effect) override {
        if (effect == HapticEffect::vibrate) {
            SDL_HapticRumblePlay(haptic_, 0.8f, 400);
        } else {
            SDL_HapticRumblePlay(haptic_, 0.8f, 60);
            // Counted from the start of the first pulse: begun at tick 1000, that one ends at 1060
            // and the second is due at 1120.
            second_pulse_at_ = SDL_GetTicks64() + 120;
        }
    }

  private:
    SDL_Haptic* haptic_;
    Uint64 second_pulse_at_ = 0;
};

/// No device: effects are kept as the recording backend keeps them, and logged.
class LoggedHaptics : public RecordingHaptics {
  public:
    void play(HapticEffect effect) override {
        RecordingHaptics::play(effect);
        log::info(std::string("haptics: ") + effect_name(effect) + " (no vibration device)");
    }
};

class SdlLinks : public LinksBackend {
  public:
    void begin_frame(std::uint64_t) override {}
    bool open_url(const std::string& url) override {
        if (SDL_OpenURL(url.c_str()) == 0) return true;
        log::warning("links: the system could not open " + url + " (" + SDL_GetError() + ")");
        return false;
    }
    bool share_text(const std::string& text) override {
        log::info("share: " + text);
        // SDL's clipboard needs the video subsystem, so that is tested first and the copy is
        // skipped without it.
        if (SDL_WasInit(SDL_INIT_VIDEO) && SDL_SetClipboardText(text.c_str()) == 0) {
            log::info("share: the text is on the clipboard");
            return true;
        }
        log::warning(std::string("share: the text could not go to the clipboard (") + SDL_GetError() + ")");
        return false;
    }
};

}  // namespace

std::unique_ptr<HapticsBackend> make_sdl_haptics() {
    if (SDL_InitSubSystem(SDL_INIT_HAPTIC) == 0) {
        for (int i = 0; i < SDL_NumHaptics(); ++i) {
            SDL_Haptic* h = SDL_HapticOpen(i);
            if (!h) continue;
            if (SDL_HapticRumbleSupported(h) == SDL_TRUE && SDL_HapticRumbleInit(h) == 0) {
                const char* name = SDL_HapticName(i);
                log::info(std::string("haptics: vibrating with ") + (name ? name : "the haptic device"));
                // The subsystem stays initialised on this path, because the backend's destructor
                // shuts it down.
                return std::make_unique<SdlHaptics>(h);
            }
            SDL_HapticClose(h);
        }
        // Reached only when no device was accepted, so no backend exists to release the subsystem.
        SDL_QuitSubSystem(SDL_INIT_HAPTIC);
    }
    log::info("haptics: no vibration device here; vibrations are logged");
    return std::make_unique<LoggedHaptics>();
}

std::unique_ptr<LinksBackend> make_sdl_links() {
    return std::make_unique<SdlLinks>();
}

}  // namespace fr::device
