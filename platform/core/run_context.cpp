#include "platform/core/run_context.hpp"

namespace fr {

namespace {
const std::filesystem::path k_default_assets_dir = "assets";
}

RunContext::RunContext()
    : own_prefs_(Prefs::in_memory()), current_prefs_(&own_prefs_), assets_dir_(k_default_assets_dir) {}

RunContext::RunContext(Prefs& store) : RunContext() {
    use_prefs(store);
}

RunContext::~RunContext() {
    // Later slots may use earlier ones (a module's state built on another's): last made goes first.
    while (!slots_.empty()) slots_.pop_back();
}

void RunContext::adopt_prefs(Prefs store) {
    own_prefs_ = std::move(store);
    current_prefs_ = &own_prefs_;
}

void RunContext::set_assets_dir(std::filesystem::path dir) {
    assets_dir_ = dir.empty() ? k_default_assets_dir : std::move(dir);
}

std::filesystem::path RunContext::resources_root() const {
    return resources_root_.empty() ? assets_dir_ / "resources" : resources_root_;
}

}  // namespace fr
