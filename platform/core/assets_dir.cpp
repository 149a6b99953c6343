/*
 * Holds the one process-wide assets path in a function-local static, built on first use, so the
 * getter and setter share it.
 */
#include "platform/core/assets_dir.hpp"

#include <utility>

namespace fr {
namespace {

std::filesystem::path& current_assets_dir() {
    static std::filesystem::path dir = "assets";
    return dir;
}

}  // namespace

const std::filesystem::path& assets_dir() {
    return current_assets_dir();
}

void set_assets_dir(std::filesystem::path dir) {
    current_assets_dir() = dir.empty() ? std::filesystem::path("assets") : std::move(dir);
}

}  // namespace fr
