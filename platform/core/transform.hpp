#pragma once
// Transform: an object's place in the hierarchy and in the world.
//
// Local position, rotation and scale are stored; world values are derived through the parents
// each time they are read (hierarchies in this game are shallow). World position is
// parent.position + parent.rotation * (parent.lossy_scale ⊙ local_position); world rotation is
// parent.rotation * local_rotation; lossy scale multiplies component-wise (exact without
// rotated non-uniform scale, an approximation with it, as in most engines).
// Children keep the order in which they were attached. Units: metres and degrees.

#include <string_view>
#include <vector>

#include "platform/math/quat.hpp"

namespace fr {

class SceneObject;

enum class Space { self, world };

class Transform {
  public:
    explicit Transform(SceneObject& owner) : owner_(&owner) {}
    Transform(const Transform&) = delete;
    Transform& operator=(const Transform&) = delete;

    SceneObject& object() const { return *owner_; }

    Vec3 local_position() const { return local_position_; }
    Quat local_rotation() const { return local_rotation_; }
    Vec3 local_scale() const { return local_scale_; }
    void set_local_position(Vec3 p);
    void set_local_rotation(Quat r);
    void set_local_scale(Vec3 s);
    Vec3 local_euler_angles() const { return local_rotation_.euler(); }
    void set_local_euler_angles(Vec3 degrees) { set_local_rotation(Quat::from_euler(degrees)); }

    Vec3 position() const;
    Quat rotation() const;
    Vec3 lossy_scale() const;
    void set_position(Vec3 world_position);
    void set_rotation(Quat world_rotation);
    void set_position_and_rotation(Vec3 world_position, Quat world_rotation);
    /// World rotation as Euler angles in degrees, each in [0, 360).
    Vec3 euler_angles() const { return rotation().euler(); }
    void set_euler_angles(Vec3 degrees) { set_rotation(Quat::from_euler(degrees)); }

    Vec3 forward() const { return rotation() * Vec3::forward(); }
    Vec3 up() const { return rotation() * Vec3::up(); }
    Vec3 right() const { return rotation() * Vec3::right(); }
    /// Turns the object so that its forward points along `direction` (zero: unchanged).
    void set_forward(Vec3 direction);

    Transform* parent() const { return parent_; }
    /// Re-parents; with keep_world the world pose stays as it was. nullptr makes it a root.
    /// Refuses (assert, then no-op) to make an object its own ancestor.
    void set_parent(Transform* new_parent, bool keep_world = true);
    const std::vector<Transform*>& children() const { return children_; }
    int child_count() const { return static_cast<int>(children_.size()); }
    Transform* child(int index) const;
    int sibling_index() const;
    /// The topmost ancestor (itself for a root).
    Transform& root();
    /// Finds a descendant by name, or by a path of names separated by '/'.
    Transform* find(std::string_view path) const;
    bool is_child_of(const Transform& ancestor) const;

    Vec3 transform_point(Vec3 local_point) const;
    Vec3 inverse_transform_point(Vec3 world_point) const;
    /// Rotation only.
    Vec3 transform_direction(Vec3 local_direction) const { return rotation() * local_direction; }
    Vec3 inverse_transform_direction(Vec3 world_direction) const {
        return rotation().inverse() * world_direction;
    }
    /// Rotation and scale.
    Vec3 transform_vector(Vec3 local_vector) const { return rotation() * scale(lossy_scale(), local_vector); }

    void translate(Vec3 offset, Space relative_to = Space::self);
    /// Rotates by Euler angles (degrees), about local or world axes.
    void rotate(Vec3 euler_degrees, Space relative_to = Space::self);
    void rotate_around(Vec3 world_point, Vec3 axis, float degrees);
    void look_at(Vec3 world_target, Vec3 world_up = Vec3::up());

    Mat4 local_to_world() const;

    /// Counts every change of this transform's local values; a parent's change is not counted
    /// here (compare world values when that matters).
    unsigned change_count() const { return change_count_; }

  private:
    friend class SceneObject;
    friend class World;

    SceneObject* owner_;
    Transform* parent_ = nullptr;
    std::vector<Transform*> children_;
    Vec3 local_position_{};
    Quat local_rotation_{};
    Vec3 local_scale_{1, 1, 1};
    unsigned change_count_ = 0;
};

}  // namespace fr
