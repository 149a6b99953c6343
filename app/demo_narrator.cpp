/*
 * Moves one scene object back and forth along x and logs what happens to it, in two strands that
 * share the Subject and the tap count. start() launches the Narrate() task, which wakes at
 * intervals to log a progress line, while update() handles input first and movement second, so a
 * tap that hits reverses the ball in that same frame. Without a Subject, start() only warns and
 * update() returns at once.
 */
#include "app/demo_narrator.hpp"

#include <cmath>

#include "platform/core/log.hpp"
#include "platform/core/text_format.hpp"
#include "platform/core/world.hpp"

#include "platform/view/camera.hpp"

namespace fr::app {

void DemoNarrator::describe(TypeInfo<DemoNarrator>& t) {
    t.field("Subject", &DemoNarrator::Subject);
    t.field("Speed", &DemoNarrator::Speed);
    t.field("Radius", &DemoNarrator::Radius);
    t.field("Half_Width", &DemoNarrator::Half_Width);
    t.field("Report_Every", &DemoNarrator::Report_Every);
    t.field("Hit_Radius", &DemoNarrator::Hit_Radius);
}

void register_demo_types(TypeRegistry& registry) {
    registry.add<DemoNarrator>("DemoNarrator");
}

void DemoNarrator::start() {
    if (!Subject) {
        log::warning("Demo: the narrator has no Subject to follow");
        return;
    }
    log::info("Demo: " + Subject->name() + " starts rolling at " +
              format_vec3(Subject->transform().position()));
    start_task(Narrate());
}

Task DemoNarrator::Narrate() {
    while (Subject) {
        // The floor of 0.05 s also catches zero, negative and NaN intervals, since the comparison
        // is then false.
        co_await wait(Report_Every > 0.05f ? Report_Every : 0.05f);
        // The Subject may have gone during the wait, so it is tested again before its name is
        // read.
        if (!Subject) break;
        ++seconds_;
        log::info(fr::format("Demo: second {0}: {1} at {2}, taps so far: {3}", seconds_, Subject->name(),
                             format_vec3(Subject->transform().position()), taps_));
    }
}

bool DemoNarrator::hits_subject(Vec2 screen) const {
    const view::Camera* cam = view::Camera::main(world());
    if (!cam || !Subject) return false;
    Vec3 s = cam->world_to_screen_point(Subject->transform().position());
    return s.z > 0 && (Vec2{s.x, s.y} - screen).length() <= Hit_Radius;
}

void DemoNarrator::update() {
    if (!Subject) return;
    const Input& in = world().input();
    Transform& t = Subject->transform();

    if (in.key_down("Escape")) {
        log::info("Demo: back key, the demo ends");
        world().quit();
    }
    if (in.pointer_down()) {
        ++taps_;
        held_frames_ = 0;
        Vec2 p = in.pointer_position();
        std::string where = "(" + format_fixed(p.x, 0) + ", " + format_fixed(p.y, 0) + ")";
        if (hits_subject(p)) {
            direction_ = -direction_;
            log::info("Demo: tap at " + where + " hits " + Subject->name() + ", which turns around");
        } else {
            log::info("Demo: tap at " + where + " misses " + Subject->name());
        }
    } else if (in.pointer_held()) {
        ++held_frames_;
    }
    // A press with fewer than two held frames after it is not a drag. The press frame itself is
    // added back below: 29 held frames give 30 / 60 = 0.50 s.
    if (in.pointer_up() && held_frames_ > 1) {
        Vec2 p = in.pointer_position();
        log::info(fr::format("Demo: drag released at ({0:0}, {1:0}) after {2:0.00} s", p.x, p.y,
                             static_cast<float>(held_frames_ + 1) / 60.0f));
    }

    const float step = Speed * direction_ * time().delta();
    Vec3 pos = t.position();
    pos.x += step;
    if (std::abs(pos.x) >= Half_Width) {
        // Clamping to exactly the edge lets the next step, now reversed, end inside it, so one
        // arrival bounces once.
        pos.x = pos.x > 0 ? Half_Width : -Half_Width;
        direction_ = -direction_;
        log::info("Demo: " + Subject->name() + " bounces at the edge");
    }
    t.set_position(pos);
    // Radius divides below, so zero or less skips the turn. At Speed 1.5 and Radius 0.5, a frame
    // of 1/60 s moves 0.025 and turns about -2.86 degrees.
    if (Radius > 0) {
        // Rolling: the top of the ball moves ahead, a turn about z against the direction of travel.
        const float degrees = -step / Radius * 57.2957795f;
        t.rotate({0, 0, degrees}, Space::world);
    }
}

}  // namespace fr::app
