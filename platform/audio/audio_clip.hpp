#pragma once
// Audio clips: sound files under assets/ (assets/sounds/<Name>.wav), referred to by path.
//
// A clip is an Asset<AudioClip>: level data names the file ("sounds/Fail_dialog.wav"), the loader
// checks that it exists, and the backend that plays it reads it. A clip's name is its file name
// without folder and extension ("Fail_dialog"); traces and recordings use that name.
// WAV files (RIFF, PCM 8/16/24/32-bit integer or 32-bit float, any channel count) are read by
// wav.hpp; the OpenAL backend decodes them with load_wav().

#include <string>
#include <string_view>

#include "platform/core/asset.hpp"

namespace fr::audio {

/// Tag type of sound assets.
struct AudioClip {};

using ClipAsset = Asset<AudioClip>;

/// "sounds/Fail_dialog.wav" → "Fail_dialog"; "" for an empty path.
std::string clip_name(std::string_view path);
inline std::string clip_name(const ClipAsset& clip) {
    return clip_name(clip.path);
}

}  // namespace fr::audio
