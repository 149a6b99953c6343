#pragma once
// AnimSystem: advances the animation components of one World, once per frame.
//
// Where in the frame: step 6, in the systems' after_tasks hook — after the frame updates and the
// delayed steps (so a clip played or a trigger set in update() or in a delayed step shows in this
// frame's pose) and before the late updates (so cameras see the final poses). In that pass, in
// this order:
//   1. every running ClipPlayer advances its clip and applies the pose;
//   2. every running StateMachinePlayer follows its transitions (triggers set this frame, clips
//      that ended) — entering a state starts its clip at once, with its first pose;
//   3. every running ParticleEffect simulates its particles.
// Each list is in the order the components were enabled. All of them use the frame's scaled time
// (world.time().delta()), so time scale 0 freezes clips, state machines and particles. A component
// that is played in some frame takes no time in that frame's pass (it starts at time 0 and moves
// from the next frame on), like a tween.
// Components join when enabled and leave when disabled. The system is made ready when a scene
// bringing any of them loads (Component::prepare_systems; pooled effects included) and joins the
// frame with the first one enabled, in that place of the systems' order.

#include <cstdint>
#include <vector>

#include "platform/core/world.hpp"
#include "platform/core/world_system.hpp"

namespace fr::anim {

class ClipPlayer;
class StateMachinePlayer;
class ParticleEffect;

/// The components of one kind that the system runs; safe against joining and leaving while it
/// runs them (a particle effect that switches its object off when it ends).
template <class T>
class RunList {
  public:
    RunList() { items_.reserve(32); }  // effects switched on in play join without allocating
    void add(T* c) {
        for (T* x : items_)
            if (x == c) return;
        items_.push_back(c);
    }
    void remove(T* c) {
        for (auto& x : items_)
            if (x == c) {
                x = nullptr;
                dirty_ = true;
            }
        if (depth_ == 0) compact();
    }
    template <class F>
    void for_each(F&& f) {
        ++depth_;
        for (std::size_t i = 0; i < items_.size(); ++i)
            if (T* c = items_[i]) f(*c);
        if (--depth_ == 0) compact();
    }
    std::size_t size() const {
        std::size_t n = 0;
        for (T* x : items_) n += x ? 1 : 0;
        return n;
    }

  private:
    void compact() {
        if (!dirty_) return;
        std::size_t out = 0;
        for (T* x : items_)
            if (x) items_[out++] = x;
        items_.resize(out);
        dirty_ = false;
    }
    std::vector<T*> items_;
    int depth_ = 0;
    bool dirty_ = false;
};

class AnimSystem : public WorldSystem {
  public:
    explicit AnimSystem(World& world) : world_(world) {}
    static AnimSystem& of(World& world) { return world.system<AnimSystem>(); }

    RunList<ClipPlayer>& clip_players() { return clips_; }
    RunList<StateMachinePlayer>& state_machines() { return machines_; }
    RunList<ParticleEffect>& particle_effects() { return effects_; }

    /// Frame step 6 (see above). `seconds` is scaled time; exposed for benchmarks.
    void advance(float seconds);
    void after_tasks(World& world) override;

  private:
    World& world_;
    RunList<ClipPlayer> clips_;
    RunList<StateMachinePlayer> machines_;
    RunList<ParticleEffect> effects_;
};

}  // namespace fr::anim
