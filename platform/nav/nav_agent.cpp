/*
 * Walks a scene object over a navigation mesh to a destination point. set_destination() stores the
 * point and plans at once; each step() replans if needed, asks the path for its next corners,
 * steers and brakes, moves along the path and writes the transform. The path works with ground
 * positions, which lie base_offset below the transform. last_written_ remembers the ground
 * position the agent last set, so that a move from elsewhere shows up as a difference and causes a
 * new plan. A failed plan leaves needs_plan_ set, and the next step() tries again.
 */
#include "platform/nav/nav_agent.hpp"

#include <algorithm>
#include <cmath>

#include "platform/core/log.hpp"
#include "platform/core/scene_object.hpp"
#include "platform/core/text_format.hpp"
#include "platform/core/trace.hpp"
#include "platform/core/world.hpp"
#include "platform/math/quat.hpp"
#include "platform/nav/nav_mesh_surface.hpp"
#include "platform/nav/nav_system.hpp"

namespace fr::nav {
namespace {

// Only this many corners are fetched at a time; on longer paths the end is not among them and
// reaches_end stays false.
constexpr int k_corners = 4;
constexpr float k_arrive_epsilon = 1e-3f;

float horizontal_distance(Vec3 a, Vec3 b) {
    Vec3 d = a - b;
    d.y = 0;
    return d.length();
}

/// Length from `from` through the corners, and on to `end` when the corners stop short of it.
float path_length(Vec3 from, const Vec3* corners, int n, bool reaches_end, Vec3 end) {
    float length = 0;
    Vec3 at = from;
    for (int i = 0; i < n; ++i) {
        length += distance(at, corners[i]);
        at = corners[i];
    }
    // The part beyond the last fetched corner counts as a straight line, so the result can be
    // shorter than the real walk.
    if (!reaches_end) length += distance(at, end);
    return length;
}

}  // namespace

NavAgent::NavAgent() = default;
NavAgent::~NavAgent() = default;

void NavAgent::describe(TypeInfo<NavAgent>& t) {
    t.field("speed", &NavAgent::speed).min(0);
    t.field("acceleration", &NavAgent::acceleration).min(0.01);
    t.field("angularSpeed", &NavAgent::angular_speed).min(0);
    t.field("stoppingDistance", &NavAgent::stopping_distance).min(0);
    t.field("autoBraking", &NavAgent::auto_braking);
    t.field("updateRotation", &NavAgent::update_rotation);
    t.field("baseOffset", &NavAgent::base_offset);
    t.field("surface", &NavAgent::surface);
    t.field("destination", &NavAgent::destination_);
    t.call("SetDestinationObject", &NavAgent::op_set_destination_object);
    t.call("Stop", &NavAgent::op_stop);
    t.call("Resume", &NavAgent::op_resume);
    t.call("ResetPath", &NavAgent::op_reset_path);
}

void NavAgent::start() {
    // The object's position is read once, here; the agent heads for that point, not for the
    // object.
    if (SceneObject* target = destination_.get()) set_destination(target->transform().position());
}

void NavAgent::on_enable() {
    NavSystem::of(world()).add_agent(*this);
}

void NavAgent::on_disable() {
    NavSystem::of(world()).remove_agent(*this);
}

void NavAgent::op_set_destination_object(SceneObject* target) {
    if (target) set_destination(target->transform().position());
}

Vec3 NavAgent::ground_position() const {
    return transform().position() - Vec3{0, base_offset, 0};
}

// An assigned surface wins, then one on this object or its parents, then whatever NavSystem finds
// near the ground position. The result can be null.
NavMeshSurface* NavAgent::find_surface() {
    if (NavMeshSurface* s = surface.get()) return s;
    if (NavMeshSurface* s = object().get_component_in_parent<NavMeshSurface>()) return s;
    return NavSystem::of(world()).surface_at(ground_position(), 2.0f);
}

bool NavAgent::set_destination(Vec3 point) {
    destination_point_ = point;
    has_destination_ = true;
    arrived_ = false;
    needs_plan_ = true;
    // True also when only a partial path was found. On false the destination is kept, and a
    // stopped agent stays stopped either way.
    return plan();
}

void NavAgent::stop() {
    stopped_ = true;
    // Path and destination are kept, so after resume() the agent speeds up again from rest along
    // the same route.
    velocity_ = {};
}

void NavAgent::resume() {
    stopped_ = false;
}

void NavAgent::reset_path() {
    has_destination_ = false;
    needs_plan_ = false;
    arrived_ = false;
    partial_ = false;
    remaining_ = 0;
    velocity_ = {};
    path_.reset();
}

bool NavAgent::warp(Vec3 point) {
    NavMeshSurface* s = find_surface();
    if (!s || !s->has_mesh()) return false;
    const auto& st = s->mesh().settings();
    auto on = s->mesh().nearest_point(point, {2.0f, st.agent_height, 2.0f});
    if (!on) return false;
    // The reset waits until a point on the mesh is found, so a failed warp leaves position and
    // path as they were.
    reset_path();
    transform().set_position(*on + Vec3{0, base_offset, 0});
    last_written_ = *on;
    return true;
}

Vec3 NavAgent::path_end() const {
    return path_.valid() ? path_.end() : destination_point_;
}

bool NavAgent::has_path() const {
    return has_destination_ && path_.valid() && !arrived_;
}

bool NavAgent::plan() {
    if (!has_destination_) return false;
    NavMeshSurface* s = find_surface();
    if (!s || !s->has_mesh()) {
        // step() may retry a failing plan again and again; the flag limits the log to one line
        // until a plan succeeds.
        if (!warned_no_surface_)
            log::warning("nav: agent '" + object().name() + "' has no navigation mesh to walk on; it waits");
        warned_no_surface_ = true;
        return false;
    }
    const Vec3 from = ground_position();
    const PlanStatus status = path_.plan(s->mesh(), from, destination_point_);
    if (status != PlanStatus::complete && status != PlanStatus::partial) {
        if (!warned_off_mesh_)
            log::warning("nav: agent '" + object().name() + "' at " + format_vec3(from) +
                         " is not on the navigation mesh of '" + s->object().name() + "'; it stands still");
        warned_off_mesh_ = true;
        return false;
    }
    warned_no_surface_ = warned_off_mesh_ = false;
    planned_on_ = Ref<NavMeshSurface>(s);
    needs_plan_ = false;
    last_written_ = from;

    const NavBuildSettings& st = s->mesh().settings();
    const Vec3 end = path_.end();
    // The path may end slightly off the requested point and still count as reaching it. With a
    // radius of 0.5 and cells of 0.1, up to 0.7 m sideways is accepted, and up to the agent's
    // height vertically.
    partial_ = status == PlanStatus::partial ||
               horizontal_distance(end, destination_point_) > st.agent_radius + 2.0f * st.cell_size ||
               std::fabs(end.y - destination_point_.y) > st.agent_height;
    // Replanning to the same unreachable point stays silent; a different point is reported anew.
    if (partial_ && !(warned_unreachable_ && approx_equal(warned_for_, destination_point_, 1e-3f))) {
        log::warning("nav: agent '" + object().name() + "' cannot reach " + format_vec3(destination_point_) +
                     "; it walks to the nearest reachable point " + format_vec3(end));
        warned_unreachable_ = true;
        warned_for_ = destination_point_;
    }
    bool reaches_end = false;
    Vec3 corners[k_corners];
    int n = path_.corners(corners, k_corners, reaches_end);
    // Gives a remaining distance right after planning, before the first step() has moved the
    // agent.
    remaining_ = path_length(path_.position(), corners, n, reaches_end, end);
    return true;
}

void NavAgent::arrive(Vec3 at) {
    arrived_ = true;
    velocity_ = {};
    if (trace::enabled("nav")) trace::emit("nav", "arrive '" + object().name() + "' at " + format_vec3(at));
}

void NavAgent::step(float dt) {
    if (!has_destination_ || arrived_) return;
    const Vec3 standing = ground_position();
    if (!path_.valid() || !planned_on_) needs_plan_ = true;  // its mesh was rebuilt or is gone
    if (!needs_plan_ && distance(standing, last_written_) > 1e-3f) needs_plan_ = true;  // moved by someone
    if (needs_plan_ && !plan()) return;
    // Comes after planning, so a stopped agent still gets a valid path and remaining distance.
    if (stopped_ || dt <= 0.0f) return;

    Vec3 corners[k_corners];
    bool reaches_end = false;
    int n = path_.corners(corners, k_corners, reaches_end);
    const Vec3 here = path_.position();
    if (n == 0) {
        remaining_ = 0;
        arrive(here);
        return;
    }
    float remaining = path_length(here, corners, n, reaches_end, path_.end());
    remaining_ = remaining;
    // Without reaches_end the length is only an estimate across unseen corners, so it must not
    // trigger arrival.
    if (reaches_end && remaining <= stopping_distance + k_arrive_epsilon) {
        arrive(here);
        return;
    }
    if (n > 1)
        path_.optimize(corners[1], 30.0f * std::max(0.1f, planned_on_->mesh().settings().agent_radius));

    // Steer along the ground towards the next corner, braking for the end.
    Vec3 dir = corners[0] - here;
    dir.y = 0;
    // When the corner is almost straight above or below, the flat direction vanishes and the full
    // one is used.
    dir = dir.sqr_length() > 1e-10f ? dir.normalized() : (corners[0] - here).normalized();
    float target_speed = speed;
    // v = √(2·a·d) is the highest speed from which the agent can stop within d: at acceleration 8
    // with 1 m left it is 4 m/s.
    if (auto_braking && reaches_end)
        target_speed = std::min(
            target_speed, std::sqrt(2.0f * acceleration * std::max(0.0f, remaining - stopping_distance)));
    velocity_ = move_towards(velocity_, dir * target_speed, acceleration * dt);
    Vec3 move = velocity_ * dt;
    if (reaches_end) {
        const float left = std::max(0.0f, remaining - stopping_distance);
        const float len = move.length();
        if (len > left && len > 0.0f) move *= left / len;  // never past the stopping point
    }
    // The position comes from what the path returns, not from here + move, so the agent stands
    // where the path says it got to.
    const Vec3 next = path_.move_to(here + move);
    transform().set_position(next + Vec3{0, base_offset, 0});
    last_written_ = next;

    if (update_rotation) {
        Vec3 flat{velocity_.x, 0, velocity_.z};
        // Below about 1 mm/s the direction means little, so the agent keeps its heading.
        if (flat.sqr_length() > 1e-6f) {
            Quat want = look_rotation(flat.normalized(), Vec3::up());
            transform().set_rotation(rotate_towards(transform().rotation(), want, angular_speed * dt));
        }
    }

    // Measured again after the move, so arrival is noticed in the same step and not one later.
    n = path_.corners(corners, k_corners, reaches_end);
    remaining_ = n == 0 ? 0.0f : path_length(next, corners, n, reaches_end, path_.end());
    if (n == 0 || (reaches_end && remaining_ <= stopping_distance + k_arrive_epsilon)) arrive(next);
}

}  // namespace fr::nav
