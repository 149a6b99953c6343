#pragma once
// Feedback a player feels when the ball meets a zone, and the camera shake it may start.
//
// Zone_Feedback, on a trigger zone (a death zone, a checkpoint): when the player (tag "Player")
// enters it while the attempt runs (or with no Game_Manager in the scene), it plays Sound from its
// start (gated by the sound setting "SoundOnOff" 0, as Sound_Manager's effects), shakes the camera
// through Shake, plays the first particle effect under Effect, and vibrates once when Vibrate is
// set (Game_Manager's Vibrate_Call, which honours the vibration setting). All optional.
//   {"type": "Zone_Feedback", "Sound": {"ref": "snd_fall"}, "Shake": {"ref": "r10_cam"}, "Vibrate": true}
// Read-only state: "entries", how often the player set it off.
//
// Camera_Shake, on a camera's object after its camera controller: Shake() jolts the camera for
// Duration seconds by up to Amplitude metres (fading out), on top of wherever the controller put
// it. The offset of one frame is taken back before the next frame's late updates, so a controller
// that follows smoothly from the camera's own position never inherits it. Unscaled time.
//   {"type": "Camera_Shake", "Duration": 0.35, "Amplitude": 0.25}
// Read-only state: "remaining" (seconds of shake left).

#include "platform/audio/audio_source.hpp"
#include "platform/core/component.hpp"
#include "platform/core/ref.hpp"
#include "platform/core/scene_object.hpp"
#include "platform/core/type_info.hpp"
#include "platform/math/vec.hpp"

namespace fr::game {

class Camera_Shake : public Component {
  public:
    float Duration = 0.35f;
    float Amplitude = 0.25f;

    static void describe(TypeInfo<Camera_Shake>& t);
    void Shake();
    void update() override;
    void late_update() override;
    float remaining() const { return remaining_; }

  private:
    float remaining_ = 0;
    float elapsed_ = 0;
    Vec3 applied_{0, 0, 0};
};

class Zone_Feedback : public Component {
  public:
    Ref<audio::AudioSource> Sound;
    Ref<Camera_Shake> Shake;
    Ref<SceneObject> Effect;
    bool Vibrate = false;

    int entries = 0;

    static void describe(TypeInfo<Zone_Feedback>& t);
    void on_trigger_enter(physics::Collider& other) override;
};

}  // namespace fr::game
