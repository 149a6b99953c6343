#include "platform/core/asset_folder.hpp"

#include <filesystem>
#include <system_error>

namespace fr {

const std::string& AssetFolder::check(std::string_view path) {
    if (auto known = verdicts_.find(path); known != verdicts_.end()) return known->second;
    std::string verdict;
    std::filesystem::path p(path);
    if (p.is_absolute() || path.find("..") != std::string_view::npos) {
        verdict =
            "asset paths are relative to the assets folder and stay inside it: \"" + std::string(path) + "\"";
    } else if (!listed(path)) {
        std::error_code ec;
        if (!std::filesystem::exists(std::filesystem::path(root_) / p, ec))
            verdict = "missing asset \"" + std::string(path) + "\" (looked in " + root_ + ")";
    }
    return verdicts_.emplace(std::string(path), std::move(verdict)).first->second;
}

const std::string& AssetFolder::canonical(const std::string& relative) {
    if (auto known = canonical_.find(relative); known != canonical_.end()) return known->second;
    // A plain file that its folder lists is its folder's canonical path and its name, so only the
    // folder is resolved, once (resolving asks the disk about every folder on the way); anything
    // else is resolved in full.
    std::string resolved;
    if (listed(relative)) {
        const auto slash = relative.rfind('/');
        const std::string folder = slash == std::string::npos ? std::string() : relative.substr(0, slash);
        const std::string& base = canonical(folder.empty() ? std::string(".") : folder);
        resolved = (std::filesystem::path(base) / relative.substr(slash + 1)).string();
    } else {
        std::error_code ec;
        auto p = std::filesystem::weakly_canonical(std::filesystem::path(root_) / relative, ec);
        resolved = ec ? (std::filesystem::path(root_) / relative).string() : p.string();
    }
    return canonical_.emplace(relative, std::move(resolved)).first->second;
}

bool AssetFolder::listed(std::string_view path) {
    const auto slash = path.rfind('/');
    const std::string_view folder =
        slash == std::string_view::npos ? std::string_view() : path.substr(0, slash);
    const std::string_view name = slash == std::string_view::npos ? path : path.substr(slash + 1);
    // Spellings a listing cannot vouch for go to the disk.
    if (name.empty() || name == "." || folder.find("//") != std::string_view::npos ||
        folder.find("./") != std::string_view::npos || (!folder.empty() && folder.back() == '.'))
        return false;
    auto it = folders_.find(folder);
    if (it == folders_.end()) {
        std::set<std::string, std::less<>> names;
        std::error_code ec;
        for (std::filesystem::directory_iterator entries(std::filesystem::path(root_) / folder, ec), end;
             !ec && entries != end; entries.increment(ec)) {
            // The entry's kind comes with the listing on most file systems (no further question
            // to the disk); where it does not, these ask.
            std::error_code kind;
            if (!entries->is_symlink(kind) && !kind &&
                (entries->is_regular_file(kind) || entries->is_directory(kind)) && !kind)
                names.insert(entries->path().filename().string());
        }
        it = folders_.emplace(std::string(folder), std::move(names)).first;
    }
    return it->second.count(name) > 0;
}

}  // namespace fr
