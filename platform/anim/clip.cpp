/*
 * Turns clip JSON into AnimationClip values and back, samples tracks at a given time, and loads
 * whole clip files through a cache held by the world. load_clip_file asks the cache first, then
 * hands each list entry to read_clip, which hands each track to read_track. Errors come back up as
 * text: an empty string means success, and the callers put their own place in front of the
 * message. The readers also enforce what evaluate relies on, namely keys sorted by time.
 */
#include "platform/anim/clip.hpp"

#include <algorithm>
#include <map>

#include "platform/anim/json_read.hpp"
#include "platform/core/json_reader.hpp"
#include "platform/core/world.hpp"

namespace fr::anim {

// Finds the two keys around the time by binary search, which needs sorted keys, and blends them.
// With 0 at 0 s and 30 at 0.5 s, time 0.25 gives the factor 0.25 / 0.5 = 0.5 and the value 15. A
// track without keys yields a zero vector.
Vec3 ClipTrack::evaluate(float time) const {
    if (keys.empty()) return {};
    if (time <= keys.front().time) return keys.front().value;
    if (time >= keys.back().time) return keys.back().value;
    // The two returns above leave a time strictly between the first and last key, so both the
    // found key and the one before it exist. Keys that share a time make a jump: with keys at 0,
    // 1, 1 and 2, time 1 already gives the value of the second key at 1.
    auto it = std::upper_bound(keys.begin(), keys.end(), time,
                               [](float t, const ClipKey& k) { return t < k.time; });
    const ClipKey& b = *it;
    const ClipKey& a = *(it - 1);
    float span = b.time - a.time;
    if (span <= 0.0f) return b.value;
    return lerp_unclamped(a.value, b.value, (time - a.time) / span);
}

namespace {

// A missing path leaves "", the playing object itself, while the property and at least one key are
// required. read_clip depends on the latter when it takes keys.back(). On an error the output may
// be partly filled.
std::string read_track(const Json& j, ClipTrack& out) {
    if (auto e = json_read::check_object(j, "a track", {"path", "property", "keys"}); !e.empty()) return e;
    if (auto e = json_read::optional_string(j, "path", out.path); !e.empty()) return e;
    auto p = j.find("property");
    if (p == j.end()) return "missing \"property\" (position, rotation or scale)";
    if (auto e = FieldCodec<ClipProperty>::read(*p, out.property, json_read::no_context()); !e.empty())
        return "\"property\": " + e;
    auto k = j.find("keys");
    if (k == j.end() || !k->is_array() || k->empty()) return "\"keys\" must be a list of [time, x, y, z]";
    out.keys.clear();
    out.keys.reserve(k->size());
    for (std::size_t i = 0; i < k->size(); ++i) {
        float v[4];
        if (auto e = codec_detail::read_vec((*k)[i], v, 4); !e.empty())
            return "key [" + std::to_string(i) + "]: expected [time, x, y, z]: " + e;
        if (v[0] < 0) return "key [" + std::to_string(i) + "]: time must not be negative";
        // Equal times pass, since they express a jump: 0, 0.5, 0.5 is accepted, 0.5 followed by
        // 0.4 is refused.
        if (!out.keys.empty() && v[0] < out.keys.back().time)
            return "key [" + std::to_string(i) + "]: times must not decrease";
        out.keys.push_back({v[0], {v[1], v[2], v[3]}});
    }
    return {};
}

}  // namespace

// Everything is read into a local clip that is moved to the output only at the end, so a refused
// clip leaves the caller's value untouched.
std::string read_clip(const Json& j, AnimationClip& out) {
    if (auto e = json_read::check_object(j, "a clip", {"name", "loop", "speed", "length", "tracks"});
        !e.empty())
        return e;
    AnimationClip c;
    if (auto e = json_read::required_string(j, "name", c.name); !e.empty()) return e;
    if (c.name.empty()) return "a clip needs a name";
    // The clip's name heads a message; made only when there is one (clips are read by the
    // hundred on every scene load).
    auto where = [&c] { return "clip \"" + c.name + "\": "; };
    if (auto e = json_read::optional_bool(j, "loop", c.loop); !e.empty()) return where() + e;
    if (auto e = json_read::optional_number(j, "speed", c.speed); !e.empty()) return where() + e;
    if (auto e = json_read::optional_number(j, "length", c.length); !e.empty()) return where() + e;
    if (c.length < 0) return where() + "\"length\" must not be negative";
    if (auto t = j.find("tracks"); t != j.end()) {
        if (!t->is_array()) return where() + "\"tracks\" must be a list";
        c.tracks.reserve(t->size());
        for (std::size_t i = 0; i < t->size(); ++i) {
            ClipTrack track;
            if (auto e = read_track((*t)[i], track); !e.empty())
                return where() + "track [" + std::to_string(i) + "]: " + e;
            // The length only grows here: a stated 1.0 with a last key at 1.5 becomes 1.5, while a
            // stated 2.0 stays and the last pose is held for the remaining half second.
            c.length = std::max(c.length, track.keys.back().time);
            c.tracks.push_back(std::move(track));
        }
    }
    out = std::move(c);
    return {};
}

// Writes every member, defaults included, and flattens each key to [time, x, y, z]. The length
// written is the one already raised to the last key.
Json write_clip(const AnimationClip& clip) {
    Json tracks = Json::array();
    for (const auto& t : clip.tracks) {
        Json keys = Json::array();
        for (const auto& k : t.keys) keys.push_back(Json::array({k.time, k.value.x, k.value.y, k.value.z}));
        tracks.push_back(
            {{"path", t.path}, {"property", FieldCodec<ClipProperty>::write(t.property)}, {"keys", keys}});
    }
    return {{"name", clip.name},
            {"loop", clip.loop},
            {"speed", clip.speed},
            {"length", clip.length},
            {"tracks", tracks}};
}

std::shared_ptr<const std::vector<AnimationClip>> ClipFileCache::find(const std::string& key) const {
    auto it = files_.find(key);
    return it == files_.end() ? nullptr : it->second;
}

// Replaces an earlier entry for the same key; holders of the old list keep it alive through their
// shared pointer.
void ClipFileCache::keep(const std::string& key, std::shared_ptr<const std::vector<AnimationClip>> clips) {
    files_[key] = std::move(clips);
}

std::shared_ptr<const std::vector<AnimationClip>> load_clip_file(World& world,
                                                                 const std::filesystem::path& file,
                                                                 std::string& error) {
    ClipFileCache& cache = world.system<ClipFileCache>();
    // Normalising lets "a/./b.json" and "a/b.json" share one entry. It works on the text of the
    // path alone and does not look at the disk.
    const std::string key = file.lexically_normal().string();
    if (auto known = cache.find(key)) return known;

    JsonRead read = read_json_file(key);
    if (!read) {
        error = std::move(read.error);
        return nullptr;
    }
    const Json& root = read.value;
    if (auto e = json_read::check_object(root, "a clip file", {"clips"}); !e.empty()) {
        error = key + ": " + e;
        return nullptr;
    }
    auto list = root.find("clips");
    if (list == root.end() || !list->is_array()) {
        error = key + ": \"clips\" must be a list of clips";
        return nullptr;
    }
    auto clips = std::make_shared<std::vector<AnimationClip>>();
    for (std::size_t i = 0; i < list->size(); ++i) {
        AnimationClip c;
        if (auto e = read_clip((*list)[i], c); !e.empty()) {
            error = key + ": clips[" + std::to_string(i) + "]: " + e;
            return nullptr;
        }
        clips->push_back(std::move(c));
    }
    // Reached only when every clip was read, so one bad clip rejects the whole file and the next
    // call tries it again. The list is shared by all later callers and is const for them; whoever
    // wants to change a clip has to copy it.
    cache.keep(key, clips);
    return clips;
}

}  // namespace fr::anim
