#pragma once
// GravitySource: the base of every gravity source, and itself a source of uniform gravity.
//
// A source registers with CustomGravity when it becomes enabled and unregisters when it becomes
// disabled (deactivation and destruction of its object included); subclasses keep that and only
// override GetGravity. The base GetGravity ignores the position and returns the physics world's
// global gravity, so an object carrying a plain GravitySource adds the global gravity everywhere.
// A subclass returns (0, 0, 0) wherever it does not reach, so summing needs no filtering.

#include "platform/core/component.hpp"
#include "platform/core/type_info.hpp"
#include "platform/math/vec.hpp"

namespace fr::game {

class GravitySource : public Component {
  public:
    ~GravitySource() override;

    /// The pull at a world position, in m/s².
    virtual Vec3 GetGravity(Vec3 position) const;

    static void describe(TypeInfo<GravitySource>&) {}
    void on_enable() final;
    void on_disable() final;
};

}  // namespace fr::game
