#pragma once
// The desktop (SDL) backends of the device services, installed by the window build.
//
// Haptics (haptics.hpp): the first haptic device SDL finds that can rumble (a phone's vibrator,
// a game pad). The standard vibration is one 400 ms rumble at 80 % strength; the success pattern
// two 60 ms pulses 120 ms apart (the second started at the first frame 120 ms of real time later).
// Where there is no such device (most desktops), effects are recorded as by RecordingHaptics and
// logged ("haptics: vibrate (no vibration device)"), after one line at start-up saying so.
// Links (links.hpp): SDL opens addresses with the system's browser or store; shared text goes
// to the clipboard (SDL's video must be running, as it is while the window is open) and to the
// log. Main thread only; SDL's headers stay inside the .cpp.

#include <memory>

#include "platform/device/haptics.hpp"
#include "platform/device/links.hpp"

namespace fr::device {

/// The SDL haptics backend, or the logging fallback when no device can rumble.
std::unique_ptr<HapticsBackend> make_sdl_haptics();

/// The SDL links backend (browser and clipboard).
std::unique_ptr<LinksBackend> make_sdl_links();

}  // namespace fr::device
