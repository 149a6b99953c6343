#pragma once
// Haptics: the device's vibration, reached through one service instance that may be absent.
//
// The service is the Haptics component: a scene places it on an object, and the most recently
// woken one is Haptics::instance() (absent once its object is destroyed, and before any was
// made). Callers test the instance for presence and skip the vibration when it is absent:
//
//   if (auto* h = device::Haptics::instance().get()) h->vibrate();
//
// Two effects: vibrate() — the standard short vibration — and success() — the "success" pattern
// (a short double pulse). Each goes to the World's HapticsBackend and is traced (kind
// "haptics": "haptics vibrate", "haptics success"). The backend is a RecordingHaptics until a
// device backend is installed (world.system<HapticsSystem>().set_backend(...)); it records every
// effect with the frame number and the scaled game time, which is how headless runs and tests
// observe vibrations. Level data may call "Vibrate" and "Success". Main thread only.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/component.hpp"
#include "platform/core/ref.hpp"
#include "platform/core/type_info.hpp"
#include "platform/core/world_system.hpp"

namespace fr::device {

enum class HapticEffect { vibrate, success };

/// "vibrate" / "success".
const char* effect_name(HapticEffect effect);

/// What plays haptic effects on a device.
class HapticsBackend {
  public:
    virtual ~HapticsBackend() = default;
    /// Once per frame, before any effect of that frame: frame number and scaled game time.
    virtual void begin_frame(std::uint64_t frame, double game_time) = 0;
    virtual void play(HapticEffect effect) = 0;
};

struct HapticRecord {
    HapticEffect effect = HapticEffect::vibrate;
    std::uint64_t frame = 0;
    double time = 0;  ///< scaled game time, seconds
};

/// The headless backend: feels nothing, remembers everything.
class RecordingHaptics : public HapticsBackend {
  public:
    /// Room for a level's vibrations from the start, so recording them allocates nothing in play.
    RecordingHaptics() { records_.reserve(256); }
    void begin_frame(std::uint64_t frame, double game_time) override;
    void play(HapticEffect effect) override;
    const std::vector<HapticRecord>& records() const { return records_; }
    /// Effect names in order ("vibrate", "success", …).
    std::vector<std::string> names() const;
    void clear() { records_.clear(); }

  private:
    std::vector<HapticRecord> records_;
    std::uint64_t frame_ = 0;
    double time_ = 0;
};

/// The haptics part of a World: its backend.
class HapticsSystem : public WorldSystem {
  public:
    explicit HapticsSystem(World&);
    HapticsBackend& backend() { return *backend_; }
    /// The backend when it is the recording one, else nullptr.
    RecordingHaptics* recording();
    /// nullptr puts a fresh RecordingHaptics back.
    void set_backend(std::unique_ptr<HapticsBackend> backend);
    /// Plays an effect and traces it.
    void play(HapticEffect effect);
    void frame_start(World& world) override;

  private:
    std::unique_ptr<HapticsBackend> backend_;
    std::uint64_t frame_ = 0;
    double time_ = 0;
};

/// The haptics service instance (see the manual above).
class Haptics : public Component {
  public:
    static void describe(TypeInfo<Haptics>& t);
    /// The service, or an absent Ref.
    static const Ref<Haptics>& instance();

    /// The standard vibration.
    void vibrate();
    /// The success pattern.
    void success();

    void wake() override;

  private:
    static Ref<Haptics> instance_;
};

}  // namespace fr::device
