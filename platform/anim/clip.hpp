#pragma once
// AnimationClip: keyframed local position, rotation and scale of an object and its descendants,
// as level data or as an animation asset file.
//
// A clip has a name ("walk", "idel", "KILL" — names are data and keep their spelling), a loop
// flag, a default playback speed and tracks. A track animates one property of one object, named
// by its path below the object that plays the clip ("" for that object itself, "Body/Arm_L" for a
// descendant), through keys (time in seconds, value). Values are local: position in metres,
// rotation as Euler angles in degrees (interpolated angle by angle, so 0 → 360 is a full turn),
// scale as factors. Between keys values are interpolated linearly; before the first key the
// first value holds, after the last the last. A clip lasts until its last key unless `length`
// says longer.
//
// JSON form (a "clips" list of a ClipPlayer, or an asset file {"clips": [ … ]}):
//   {"name": "walk", "loop": true, "speed": 1, "length": 1.0,
//    "tracks": [{"path": "Leg_L", "property": "rotation",
//                "keys": [[0, 0, 0, 0], [0.5, 30, 0, 0], [1, 0, 0, 0]]}]}
// Each key is [time, x, y, z]; times must not decrease. Members other than these are refused
// with the nearest valid name. "loop" defaults to true, "speed" to 1.

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/core/field_codec.hpp"
#include "platform/core/world_system.hpp"
#include "platform/math/vec.hpp"

namespace fr::anim {

enum class ClipProperty { position, rotation, scale };

struct ClipKey {
    float time = 0;  // seconds from the clip's start
    Vec3 value;
    bool operator==(const ClipKey&) const = default;
};

struct ClipTrack {
    std::string path;  // "" = the playing object itself
    ClipProperty property = ClipProperty::position;
    std::vector<ClipKey> keys;
    /// The value at `time` (clamped to the first and last key).
    Vec3 evaluate(float time) const;
    bool operator==(const ClipTrack&) const = default;
};

struct AnimationClip {
    std::string name;
    bool loop = true;
    float speed = 1.0f;   // playback speed; ClipPlayer::set_speed changes it
    float length = 0.0f;  // seconds; at least the last key's time
    std::vector<ClipTrack> tracks;
    bool operator==(const AnimationClip&) const = default;
};

/// Reads one clip from its JSON form; returns "" or a message naming the member at fault.
std::string read_clip(const Json& j, AnimationClip& out);
Json write_clip(const AnimationClip& clip);

/// Tag type of clip asset files (Asset<ClipFile>).
struct ClipFile {};

/// Loads an asset file {"clips": [ … ]} (path under the assets folder), cached by path for the
/// run: the cache is `world`'s ClipFileCache, so a second world (a second run, the next test)
/// reads the files afresh. nullptr with `error` naming the file (and line and column, or the clip
/// and member); a failed load is not cached.
std::shared_ptr<const std::vector<AnimationClip>> load_clip_file(World& world,
                                                                 const std::filesystem::path& file,
                                                                 std::string& error);

/// The clip files a world has loaded, by normalised path (see load_clip_file).
class ClipFileCache : public WorldSystem {
  public:
    explicit ClipFileCache(World&) {}
    std::shared_ptr<const std::vector<AnimationClip>> find(const std::string& key) const;
    void keep(const std::string& key, std::shared_ptr<const std::vector<AnimationClip>> clips);
    std::size_t size() const { return files_.size(); }

  private:
    std::map<std::string, std::shared_ptr<const std::vector<AnimationClip>>> files_;
};

}  // namespace fr::anim

namespace fr {
template <>
struct EnumNames<anim::ClipProperty> {
    static constexpr std::pair<anim::ClipProperty, const char*> values[] = {
        {anim::ClipProperty::position, "position"},
        {anim::ClipProperty::rotation, "rotation"},
        {anim::ClipProperty::scale, "scale"},
    };
};

template <>
struct FieldCodec<anim::AnimationClip> : FieldCodecDefaults<anim::AnimationClip> {
    static constexpr const char* kind = "a clip {\"name\", \"loop\", \"speed\", \"tracks\"}";
    static std::string read(const Json& j, anim::AnimationClip& out, LoadContext&) {
        return anim::read_clip(j, out);
    }
    static Json write(const anim::AnimationClip& c) { return anim::write_clip(c); }
};
}  // namespace fr
