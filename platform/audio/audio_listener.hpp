#pragma once
// AudioListener: marks the object whose position and rotation hear 3D sounds (usually the main
// camera). Of several running listeners the one enabled first is used; it has no settings.

#include "platform/core/component.hpp"
#include "platform/core/type_info.hpp"

namespace fr::audio {

class AudioListener : public Component {
  public:
    /// No level data; the run-time state `masterVolume` is the audio module's master volume.
    static void describe(TypeInfo<AudioListener>& t);
    void on_enable() override;
    void on_disable() override;
};

}  // namespace fr::audio
