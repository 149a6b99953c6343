/*
 * Folds a world's clock values and its scene tree into one 64-bit number. world_state_hash feeds
 * the times and the root count, then add_object walks each root depth first into the same running
 * hash, so the order of the calls is part of the result. A change to what is fed, or to its order
 * or width, makes hashes written earlier useless for comparison.
 */
#include "app/state_hash.hpp"

#include <cstring>
#include <string_view>

#include "platform/core/component.hpp"
#include "platform/core/scene_object.hpp"
#include "platform/core/transform.hpp"
#include "platform/core/world.hpp"

namespace fr::app {

namespace {

class Fnv1a {
  public:
    void bytes(const void* data, std::size_t size) {
        const auto* p = static_cast<const unsigned char*>(data);
        for (std::size_t i = 0; i < size; ++i) {
            hash_ ^= p[i];
            hash_ *= 1099511628211ull;
        }
    }
    // Hashes the raw bytes, so T must have no padding or pointers. 0.0f and -0.0f give different
    // hashes although they compare equal.
    template <class T>
    void value(const T& v) {
        bytes(&v, sizeof v);
    }
    void text(std::string_view s) {
        // The length goes first so that "ab" then "c" differs from "a" then "bc".
        value(s.size());
        bytes(s.data(), s.size());
    }
    void vec(Vec3 v) {
        value(v.x);
        value(v.y);
        value(v.z);
    }
    std::uint64_t result() const { return hash_; }

  private:
    std::uint64_t hash_ = 14695981039346656037ull;
};

void add_object(Fnv1a& h, const Transform& t) {
    const SceneObject& o = t.object();
    h.text(o.name());
    h.value(o.active_self());
    h.value(o.components().size());
    for (const auto& c : o.components()) h.value(c->enabled());
    h.vec(t.local_position());
    const Quat q = t.local_rotation();
    h.value(q.x);
    h.value(q.y);
    h.value(q.z);
    h.value(q.w);
    h.vec(t.local_scale());
    // Without the count, A holding B and A followed by its sibling B would feed the same bytes.
    h.value(t.children().size());
    for (const Transform* child : t.children()) add_object(h, *child);
}

}  // namespace

std::uint64_t world_state_hash(const World& world) {
    Fnv1a h;
    h.value(world.time().frame_count());
    h.value(world.time().time());
    h.value(world.time().time_scale());
    h.value(world.roots().size());
    for (const Transform* root : world.roots()) add_object(h, *root);
    return h.result();
}

}  // namespace fr::app
