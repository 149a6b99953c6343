/*
 * Cuts a path down to the bare name of its file.
 */
#include "platform/audio/audio_clip.hpp"

namespace fr::audio {

std::string clip_name(std::string_view path) {
    auto slash = path.find_last_of("/\\:");
    std::string_view file = slash == std::string_view::npos ? path : path.substr(slash + 1);
    auto dot = file.find_last_of('.');
    // Only the last extension goes: "a.b.wav" gives "a.b", while ".wav" stays whole.
    if (dot != std::string_view::npos && dot > 0) file = file.substr(0, dot);
    return std::string(file);
}

}  // namespace fr::audio
