/*
 * Plays one named clip at a time on an object and the descendants its tracks name. Binding comes
 * first, on waking or at the first lookup by name: the component's own clips and copies of those
 * from asset files are gathered, and each track path is resolved to an object. While enabled, the
 * player is in the world's AnimSystem, which calls advance to move the time and apply the pose;
 * play and restart choose the clip and set its first pose at once. Bound entries point into the
 * clip lists, so bind has to run again when those lists change.
 */
#include "platform/anim/clip_player.hpp"

#include <cmath>

#include "platform/anim/anim_system.hpp"
#include "platform/core/log.hpp"
#include "platform/core/scene_object.hpp"
#include "platform/core/text_format.hpp"
#include "platform/core/trace.hpp"
#include "platform/core/world.hpp"
#include "platform/math/quat.hpp"

namespace fr::anim {
namespace {

/// "Walker/Model_2": the object's place in the hierarchy, for messages.
std::string object_path(const SceneObject& o) {
    std::string path = o.name();
    for (const Transform* t = o.transform().parent(); t; t = t->parent())
        path = t->object().name() + "/" + path;
    return path;
}

}  // namespace

void ClipPlayer::describe(TypeInfo<ClipPlayer>& t) {
    t.field("clips", &ClipPlayer::clips);
    t.field("clipAssets", &ClipPlayer::clip_assets);
    t.field("defaultClip", &ClipPlayer::default_clip);
    t.field("playAutomatically", &ClipPlayer::play_automatically);
    t.call("Play", &ClipPlayer::op_play);
    t.call("Restart", &ClipPlayer::op_restart);
    t.call("Stop", &ClipPlayer::stop);
    t.call("SetCurrentSpeed", &ClipPlayer::set_current_speed);
}

void ClipPlayer::wake() {
    ensure_bound();
}

// Loads the asset files and binds once; bind() sets the flag that ends later calls early. A file
// that fails is logged and passed over, and the other clips still bind.
void ClipPlayer::ensure_bound() {
    if (bound_once_) return;
    asset_clips_.clear();
    for (const auto& asset : clip_assets) {
        if (asset.empty()) continue;
        std::string error;
        auto file = load_clip_file(world(), world().run().assets_dir() / asset.path, error);
        if (!file) {
            log::error("anim: ClipPlayer on '" + object_path(object()) + "': " + error);
            continue;
        }
        // Copies the clips, because the cached list is shared between players and set_speed writes
        // into the clip. All files are appended before bind() runs, since growing the list could
        // move clips that bound entries point to.
        asset_clips_.insert(asset_clips_.end(), file->begin(), file->end());
    }
    bind();
}

// Raises each length to its last key's time, as read_clip does, for clips that were edited in
// place.
void ClipPlayer::validate() {
    for (auto& c : clips) {
        for (const auto& t : c.tracks)
            if (!t.keys.empty() && t.keys.back().time > c.length) c.length = t.keys.back().time;
    }
    if (bound_once_) bind();  // edited after waking: clips may have moved
}

void ClipPlayer::bind() {
    std::string previous = current_ ? current_->clip->name : std::string();
    bound_.clear();
    current_ = nullptr;
    auto add = [&](AnimationClip& c) {
        for (const auto& b : bound_)
            if (b.clip->name == c.name) {
                log::warning("anim: ClipPlayer on '" + object_path(object()) + "' has two clips named \"" +
                             c.name + "\"; the first is used");
                return;
            }
        Bound b;
        b.clip = &c;
        for (const auto& track : c.tracks) {
            Transform* t = track.path.empty() ? &object().transform() : object().transform().find(track.path);
            if (!t)
                log::warning("anim: clip \"" + c.name + "\" on '" + object_path(object()) + "' animates \"" +
                             track.path + "\", which is not below it; that track is skipped");
            // A null target is stored for an unresolved path too, because apply() pairs targets
            // with tracks by index.
            b.targets.emplace_back(t ? &t->object() : nullptr);
        }
        bound_.push_back(std::move(b));
    };
    // The component's own clips go first, so one of them takes precedence over an asset clip of
    // the same name.
    for (auto& c : clips) add(c);
    for (auto& c : asset_clips_) add(c);
    // Set before the lookup below: find() calls ensure_bound(), which would otherwise enter bind()
    // again.
    bound_once_ = true;
    // The entry current_ pointed to is gone, so the clip is found again by name. If it still
    // exists it carries on from the same time_; if not, playback ends.
    if (!previous.empty()) current_ = find(previous);
    if (!current_) playing_ = false;
}

void ClipPlayer::prepare_systems() {
    world().prepare_system<AnimSystem>();
}

// Tests bound_ directly, so wake() must have bound the clips by now. Disabling leaves playing_ and
// time_ alone, so a clip interrupted by it resumes where it was, while one that had ended starts
// over if playing automatically.
void ClipPlayer::on_enable() {
    AnimSystem::of(world()).clip_players().add(this);
    if (play_automatically && !playing_ && !bound_.empty()) {
        if (default_clip.empty())
            restart(bound_.front().clip->name);
        else
            restart(default_clip);
    }
}

void ClipPlayer::on_disable() {
    AnimSystem::of(world()).clip_players().remove(this);
}

// The returned pointer holds only until the next bind(), which rebuilds the list.
ClipPlayer::Bound* ClipPlayer::find(std::string_view name) {
    ensure_bound();
    for (auto& b : bound_)
        if (b.clip->name == name) return &b;
    return nullptr;
}

const ClipPlayer::Bound* ClipPlayer::find(std::string_view name) const {
    const_cast<ClipPlayer*>(this)->ensure_bound();  // binding is lazy; it changes nothing visible
    for (const auto& b : bound_)
        if (b.clip->name == name) return &b;
    return nullptr;
}

// Warns once per name for this player, so a call repeated each frame with a wrong name does not
// flood the log.
ClipPlayer::Bound* ClipPlayer::find_or_warn(std::string_view name) {
    if (Bound* b = find(name)) return b;
    for (const auto& w : warned_)
        if (w == name) return nullptr;
    warned_.emplace_back(name);
    log::warning("anim: no clip named \"" + std::string(name) + "\" on '" + object_path(object()) + "'");
    return nullptr;
}

// Leaves the clip alone if it is already running, so this may be called every frame; restart()
// begins again in any case. A clip that has ended or was stopped starts from its beginning here as
// well.
void ClipPlayer::play(std::string_view name) {
    Bound* b = find_or_warn(name);
    if (!b) return;
    if (b == current_ && playing_) return;
    start_clip(*b);
}

void ClipPlayer::restart(std::string_view name) {
    if (Bound* b = find_or_warn(name)) start_clip(*b);
}

void ClipPlayer::start_clip(Bound& b) {
    current_ = &b;
    playing_ = true;
    // A clip played backwards starts from its end.
    time_ = b.clip->speed < 0 ? b.clip->length : 0.0f;
    // advance() compares this with its own frame number, so a clip started in update() keeps its
    // first pose for that frame instead of moving on at once.
    started_frame_ = world().time().frame_count();
    apply(b, time_);
    if (trace::enabled("anim"))
        trace::emit("anim", "play '" + object().name() + "' " + b.clip->name + " speed " +
                                format_number(b.clip->speed));
}

// Keeps the current clip, its time and the pose, but a later play() starts the clip afresh rather
// than resuming it.
void ClipPlayer::stop() {
    playing_ = false;
}

// The speed is stored in the clip, so it also holds for later plays. Changing the sign in mid-clip
// turns the motion round from the current time, and 0 freezes the pose while is_playing() stays
// true.
void ClipPlayer::set_speed(std::string_view name, float value) {
    Bound* b = find_or_warn(name);
    if (!b) return;
    b->clip->speed = value;
    if (b == current_ && trace::enabled("anim"))
        trace::emit("anim", "speed '" + object().name() + "' " + b->clip->name + " " + format_number(value));
}

float ClipPlayer::speed(std::string_view name) const {
    const Bound* b = find(name);
    return b ? b->clip->speed : 1.0f;
}

// Still reaches the last clip after stop() or its end; before any clip was played it does nothing.
void ClipPlayer::set_current_speed(float value) {
    if (current_) set_speed(current_->clip->name, value);
}

bool ClipPlayer::is_playing(std::string_view name) const {
    return playing_ && current_ && current_->clip->name == name;
}

bool ClipPlayer::has_clip(std::string_view name) const {
    return find(name) != nullptr;
}

// Returns a reference, hence the static empty string for the case of no clip. The name remains
// after the clip has ended, so use is_playing() to learn whether it runs.
const std::string& ClipPlayer::current_clip() const {
    static const std::string none;
    return current_ ? current_->clip->name : none;
}

std::vector<std::string> ClipPlayer::clip_names() const {
    const_cast<ClipPlayer*>(this)->ensure_bound();
    std::vector<std::string> names;
    for (const auto& b : bound_) names.push_back(b.clip->name);
    return names;
}

void ClipPlayer::advance(float seconds, std::uint64_t frame) {
    if (!playing_ || !current_) return;
    if (frame == started_frame_) return;  // started this frame: its first pose is already applied
    const AnimationClip& c = *current_->clip;
    const float length = c.length;
    time_ += seconds * c.speed;
    // A clip without length would make fmod divide by zero. It is held at time 0 instead, and a
    // looping one goes on counting as playing.
    if (length <= 0.0f) {
        time_ = 0;
        if (!c.loop) playing_ = false;
    } else if (c.loop) {
        // Wraps in both directions and keeps the excess. With length 1, time 0.9 plus 0.2 becomes
        // 0.1; played backwards, 0.1 minus 0.2 gives -0.1, which fmod leaves negative and the next
        // line lifts to 0.9.
        time_ = std::fmod(time_, length);
        if (time_ < 0) time_ += length;
    } else if (time_ >= length) {
        time_ = length;
        playing_ = false;
    } else if (time_ <= 0.0f && c.speed < 0) {
        time_ = 0;
        playing_ = false;
    }
    // Runs in the ending frame too, so a clip that overshoots still finishes exactly on its last
    // pose.
    apply(*current_, time_);
}

// Writes only the properties that have tracks, in track order, so if two tracks drive the same
// property of one object the later one wins.
void ClipPlayer::apply(const Bound& b, float t) {
    const auto& tracks = b.clip->tracks;
    for (std::size_t i = 0; i < tracks.size(); ++i) {
        SceneObject* o = b.targets[i].get();
        if (!o) continue;
        const Vec3 v = tracks[i].evaluate(t);
        switch (tracks[i].property) {
            case ClipProperty::position:
                o->transform().set_local_position(v);
                break;
            case ClipProperty::rotation:
                // The angles were blended axis by axis in degrees; converting only now keeps a
                // turn from 0 to 360 a full turn.
                o->transform().set_local_rotation(Quat::from_euler(v));
                break;
            case ClipProperty::scale:
                o->transform().set_local_scale(v);
                break;
        }
    }
}

}  // namespace fr::anim
