#pragma once
// Ragdoll hazards and props: a holder that shows and throws one of its ragdolls, the ragdoll part
// that sinks in water, and the platform that plays a tween when the player lands on it.
//
//   Selected_RagDoll_and_Force  on a holder object whose children are ragdolls (All_RagDoll, each
//       a root object with a rigid body, its limbs jointed below it; see the ragdoll template of
//       the levels). Selected_RangDoll_Show(val) hides every ragdoll, shows ragdoll `val`, gives
//       its root body an impulse of 5 along the root's right axis (local +x in world space), then
//       collects again every rigid body on an active object of the holder (childArray) and gives
//       each an impulse of 3 along the same axis (the root gets both). Level data calls it (a
//       button, an animation event). An index outside All_RagDoll, or a chosen ragdoll without a
//       rigid body on its root, is refused with an error naming the holder, before anything is
//       hidden. childArray is also collected before the first frame.
//   RagDoll_Collider  on each body part of a ragdoll. When a collision with an object tagged
//       "Water" begins: the part's box collider goes off and, with a Game_Manager present, a copy
//       of its Water_Ripple_Effect is spawned at the part, turned −90° about the world x axis;
//       then its capsule and sphere colliders go off; and the ragdoll's own entry is removed 2 s
//       (scaled time) later. The entry is the part's ancestor directly under the holder (the
//       object carrying Selected_RagDoll_and_Force); without a holder above it, the outermost
//       ancestor that still belongs to the ragdoll (carries a rigid body or a RagDoll_Collider).
//       Never the environment or the scene root: other levels live there. The removal is kept by
//       the world (DelayedDestruction), so it happens even if the ragdoll is hidden meanwhile.
//       Parts that touch water later repeat the steps (more ripples; the removal keeps its time).
//       Other collisions are ignored.
//   Platform_Detect_Script  on a platform: when a collision with an object tagged "Player" begins
//       and Do_Anim_Obj is set, the TweenAnimation on Do_Anim_Obj plays (starts, or carries on
//       when it already runs; a completed one stays complete). Do_Anim_Obj without a
//       TweenAnimation is reported once.
//
// Level data: Selected_RagDoll_and_Force.All_RagDoll (objects); Platform_Detect_Script.Do_Anim_Obj
// (object, optional). Run-time state (read-only): Selected_RagDoll_and_Force.childArray,
// RagDoll_Collider.touched_water. Main thread only.

#include <vector>

#include "platform/core/component.hpp"
#include "platform/core/ref.hpp"
#include "platform/core/scene_object.hpp"
#include "platform/core/type_info.hpp"
#include "platform/physics/rigid_body.hpp"

namespace fr::game {

class Selected_RagDoll_and_Force : public Component {
  public:
    static constexpr float k_root_push = 5.0f;
    static constexpr float k_body_push = 3.0f;

    /// Run-time: the rigid bodies on active objects under the holder (the holder included).
    std::vector<Ref<physics::RigidBody>> childArray;
    std::vector<Ref<SceneObject>> All_RagDoll;

    static void describe(TypeInfo<Selected_RagDoll_and_Force>& t);
    void start() override;

    /// Shows ragdoll `val` alone and throws it along its root's right axis.
    void Selected_RangDoll_Show(int val);

  private:
    void collect_bodies();
    std::vector<physics::RigidBody*> scratch_;
};

class RagDoll_Collider : public Component {
  public:
    static constexpr float k_removal_seconds = 2.0f;

    static void describe(TypeInfo<RagDoll_Collider>& t);
    void prepare_systems() override;
    void on_collision_enter(const physics::Collision& collision) override;

    /// Run-time: this part has touched water.
    bool touched_water() const { return touched_water_; }
    /// The object that goes when this part touches water (see the header comment).
    SceneObject& ragdoll_entry() const;

  private:
    bool touched_water_ = false;
};

class Platform_Detect_Script : public Component {
  public:
    Ref<SceneObject> Do_Anim_Obj;

    static void describe(TypeInfo<Platform_Detect_Script>& t);
    void on_collision_enter(const physics::Collision& collision) override;

  private:
    bool reported_ = false;
};

}  // namespace fr::game
