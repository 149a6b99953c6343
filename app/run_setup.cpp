#include "app/run_setup.hpp"

#include <variant>

#include "platform/core/assets_dir.hpp"

namespace fr::app {

ScopedAssetsDir::ScopedAssetsDir(const std::string& dir) : previous_(assets_dir()) { set_assets_dir(dir); }
ScopedAssetsDir::~ScopedAssetsDir() { set_assets_dir(previous_); }

Prefs open_prefs_with_presets(const std::string& data_dir, const std::vector<PrefPreset>& presets) {
    Prefs store = Prefs::open(data_dir.empty() ? default_data_dir() : std::filesystem::path(data_dir));
    for (const PrefPreset& p : presets) {
        if (auto* i = std::get_if<int>(&p.value))
            store.set_int(p.key, *i);
        else if (auto* f = std::get_if<float>(&p.value))
            store.set_float(p.key, *f);
        else
            store.set_string(p.key, std::get<std::string>(p.value));
    }
    return store;
}

}  // namespace fr::app
