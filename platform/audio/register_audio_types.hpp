#pragma once
// Registers the audio module's component types (AudioSource, AudioListener) with the level-data
// registry.

namespace fr {
class TypeRegistry;
}

namespace fr::audio {
void register_audio_types(TypeRegistry& registry);
}
