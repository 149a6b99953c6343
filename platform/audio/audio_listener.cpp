/*
 * Tells the AudioSystem when a listener starts and stops running. The system keeps a plain pointer
 * to it, so each enable needs its matching disable before the component goes away.
 */
#include "platform/audio/audio_listener.hpp"

#include "platform/audio/audio_system.hpp"
#include "platform/core/world.hpp"

namespace fr::audio {

void AudioListener::describe(TypeInfo<AudioListener>& t) {
    t.state("masterVolume",
            [](const AudioListener& l) { return l.world().system<AudioSystem>().master_volume(); });
}

void AudioListener::on_enable() {
    world().system<AudioSystem>().listener_enabled(*this, true);
}
void AudioListener::on_disable() {
    world().system<AudioSystem>().listener_enabled(*this, false);
}

}  // namespace fr::audio
