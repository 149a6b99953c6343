#pragma once
// AssetFolder: the assets folder as one scene load sees it.
//
// A scene names the same few models, sounds, materials and template files hundreds of times,
// and its level files name their shared template files again and again. Asking the disk each
// time was most of a load's system calls, so for the life of one load each asset path is checked
// once, each path is resolved to its canonical form once, and each folder is listed once. A file
// cannot appear or vanish mid-load for the loader's purposes, and anything the listing does not
// settle (a link, an odd spelling, a missing file) is asked of the disk on its own, so every
// verdict is the one the disk gives.

#include <map>
#include <set>
#include <string>
#include <string_view>

namespace fr {

class AssetFolder {
  public:
    explicit AssetFolder(std::string root) : root_(std::move(root)) {}

    /// "" when `path` (relative to the folder) names a file or folder that is there, else why not:
    /// a path that is absolute or climbs out with "..", or one that is missing.
    const std::string& check(std::string_view path);

    /// The canonical path of `relative` (links and "." resolved; as given under the root when the
    /// disk cannot say), so that one file named two ways is known as one.
    const std::string& canonical(const std::string& relative);

    /// True when the asset's folder lists it as a plain file or folder (not a link).
    bool listed(std::string_view path);

    const std::string& root() const { return root_; }

  private:
    std::string root_;
    std::map<std::string, std::string, std::less<>> verdicts_;                        // path -> "" or why not
    std::map<std::string, std::string, std::less<>> canonical_;                       // path -> canonical
    std::map<std::string, std::set<std::string, std::less<>>, std::less<>> folders_;  // folder -> names
};

}  // namespace fr
