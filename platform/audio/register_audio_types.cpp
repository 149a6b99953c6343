/*
 * Adds the audio component types to a type registry, each under its own name string.
 */
#include "platform/audio/register_audio_types.hpp"

#include "platform/audio/audio_listener.hpp"
#include "platform/audio/audio_source.hpp"

namespace fr::audio {

void register_audio_types(TypeRegistry& registry) {
    registry.add<AudioSource>("AudioSource");
    registry.add<AudioListener>("AudioListener");
}

}  // namespace fr::audio
