/*
 * Settings are written straight into the tween's pooled slot and return the handle for chaining,
 * while control calls are passed to the owning system, which moves the target and runs the
 * callbacks. Queries work from the slot's position, loop count and loop duration, and give a
 * neutral answer once the slot is gone. No slot pointer is kept between calls, because a callback
 * may kill the tween in the meantime.
 */
#include "platform/tween/tween.hpp"

#include <cmath>

#include "platform/core/scene_object.hpp"
#include "platform/tween/tween_system.hpp"

// The handle side of a tween: every call looks its slot up by index and generation, so a handle
// to a killed tween does nothing.

namespace fr::tween {

detail::TweenSlot* Tween::slot() const {
    return system_ ? system_->slot(index_, generation_) : nullptr;
}

Tween& Tween::set_ease(Ease ease) {
    if (auto* s = slot()) s->ease = ease;
    return *this;
}

Tween& Tween::set_loops(int count, LoopType type) {
    if (auto* s = slot()) {
        // Normalises the count: 0 becomes 1 and -5 becomes -1, so other code can test loops < 0
        // for an endless tween.
        s->loops = count < 0 ? -1 : (count == 0 ? 1 : count);
        s->loop_type = type;
    }
    return *this;
}

Tween& Tween::set_delay(float seconds) {
    if (auto* s = slot()) s->delay = seconds > 0.0f ? seconds : 0.0f;
    return *this;
}

Tween& Tween::set_speed_based(bool speed_based) {
    if (auto* s = slot()) s->speed_based = speed_based;
    return *this;
}

Tween& Tween::set_relative(bool relative) {
    if (auto* s = slot()) s->relative = relative;
    return *this;
}

Tween& Tween::set_id(std::string id) {
    if (auto* s = slot()) s->id = std::move(id);
    return *this;
}

Tween& Tween::set_target(SceneObject& object) {
    if (auto* s = slot()) {
        s->target = Ref<SceneObject>(&object);
        // Stays set after the object is destroyed, which is how the system tells a lost target
        // from none at all.
        s->has_target = true;
    }
    return *this;
}

Tween& Tween::set_ignore_time_scale(bool ignore) {
    if (auto* s = slot()) s->ignore_time_scale = ignore;
    return *this;
}

Tween& Tween::set_auto_kill(bool auto_kill) {
    if (auto* s = slot()) s->auto_kill = auto_kill;
    return *this;
}

Tween& Tween::set_orient_to_path(float look_ahead, Vec3 up) {
    if (auto* s = slot()) {
        s->orient = true;
        // The sign is dropped and a tiny minimum kept, since a window of zero length would give no
        // direction to look in.
        s->look_ahead = std::fabs(look_ahead) > 1e-6f ? std::fabs(look_ahead) : 1e-6f;
        s->up = up;
    }
    return *this;
}

Tween& Tween::on_update(std::function<void()> fn) {
    if (auto* s = slot()) s->update_fn = std::move(fn);
    return *this;
}

Tween& Tween::on_complete(std::function<void()> fn) {
    if (auto* s = slot()) s->complete_fn = std::move(fn);
    return *this;
}

void Tween::play() {
    if (auto* s = slot()) system_->play(*s);
}
void Tween::pause() {
    if (auto* s = slot()) system_->pause(*s);
}
void Tween::restart() {
    if (auto* s = slot()) system_->restart(*s);
}
void Tween::smooth_rewind() {
    if (auto* s = slot()) system_->smooth_rewind(*s);
}
void Tween::kill(bool complete_first) {
    if (auto* s = slot()) system_->kill(*s, complete_first);
}
void Tween::complete() {
    if (auto* s = slot()) system_->complete(*s);
}

bool Tween::valid() const {
    return slot() != nullptr;
}

bool Tween::is_playing() const {
    auto* s = slot();
    return s && s->playing && !s->complete;
}
bool Tween::is_complete() const {
    auto* s = slot();
    return s && s->complete;
}
bool Tween::is_rewinding() const {
    auto* s = slot();
    return s && s->rewinding && s->playing;
}
bool Tween::has_started() const {
    auto* s = slot();
    return s && s->started;
}
float Tween::duration() const {
    auto* s = slot();
    return s ? s->loop_duration() : 0.0f;
}
float Tween::elapsed() const {
    auto* s = slot();
    return s ? static_cast<float>(s->position) : 0.0f;
}
float Tween::loop_progress() const {
    auto* s = slot();
    if (!s) return 0.0f;
    float d = s->loop_duration();
    if (d <= 0.0f) return s->started ? 1.0f : 0.0f;
    // With 3 loops of 2 s, position 5 gives k = 2 and progress 0.5. Position 4 reads 0, the start
    // of the third loop, but position 6 reads 1 because no fourth loop follows.
    double k = std::floor(s->position / d);
    if (s->loops >= 0 && k >= s->loops) return 1.0f;
    return static_cast<float>((s->position - k * d) / d);
}
int Tween::completed_loops() const {
    auto* s = slot();
    if (!s) return 0;
    float d = s->loop_duration();
    // Without a length there is nothing to divide by, so the complete flag decides.
    if (d <= 0.0f) return s->complete ? std::max(1, s->loops) : 0;
    // The small addition counts a loop whose quotient rounds to just under a whole number, such as
    // 1.9999999999.
    int k = static_cast<int>(std::floor(s->position / d + 1e-9));
    return s->loops >= 0 ? std::min(k, s->loops) : k;
}
float Tween::path_length() const {
    auto* s = slot();
    return s && s->kind == TweenKind::path ? s->path.length() : 0.0f;
}
TweenKind Tween::kind() const {
    auto* s = slot();
    // A stale handle also answers move, so check valid() where the difference matters.
    return s ? s->kind : TweenKind::move;
}
const std::string& Tween::id() const {
    // Static, so the returned reference outlives the call.
    static const std::string none;
    auto* s = slot();
    return s ? s->id : none;
}
SceneObject* Tween::target() const {
    auto* s = slot();
    return s ? s->target.get() : nullptr;
}

}  // namespace fr::tween
