#pragma once
// Asset<T>: a level-data reference to a file under the assets folder (a sound, a texture, a
// material, a model). The path is checked to exist when the scene loads; the module that uses
// the asset loads and caches it (audio, render). T is a tag type naming the kind of asset.

#include <string>

namespace fr {

template <class T>
struct Asset {
    std::string path;  // relative to the assets folder; empty = none
    bool empty() const { return path.empty(); }
    bool operator==(const Asset&) const = default;
};

}  // namespace fr
