#include "app/run_setup.hpp"

#include <variant>

#include "platform/core/assets_dir.hpp"

namespace fr::app {

namespace {

bool is_scene_file(const std::string& scene) {
    return scene.size() > 5 && scene.compare(scene.size() - 5, 5, ".json") == 0;
}

std::string build_list_names(const SceneLibrary& library) {
    if (library.scene_count() == 0) return "(the build list is empty)";
    std::string names;
    for (int i = 0; i < library.scene_count(); ++i) names += (i ? ", " : "") + library.entry(i).name;
    return names;
}

}  // namespace

int resolve_scene(const RunOptions& options, SceneLibrary& library, std::string& error, std::string& note) {
    namespace fs = std::filesystem;
    std::string list_error;
    const bool have_list = library.load_build_list(list_error);
    const std::string& scene = options.scene;
    if (is_scene_file(scene)) {
        if (!have_list) note = list_error + "; only the scene file can be opened";
        std::error_code ec;
        if (!fs::is_regular_file(scene, ec)) {
            error = "--scene " + scene + ": no such scene file";
            return -1;
        }
        const std::string rel = fs::absolute(scene)
                                    .lexically_normal()
                                    .lexically_relative(fs::absolute(options.assets_dir).lexically_normal())
                                    .generic_string();
        if (int index = library.index_of(rel); index >= 0) return index;
        std::vector<BuildEntry> entries;
        for (int i = 0; i < library.scene_count(); ++i) entries.push_back(library.entry(i));
        entries.push_back({fs::path(scene).stem().string(), rel});
        library.set_entries(std::move(entries));
        return library.scene_count() - 1;
    }
    if (!have_list) {
        error = list_error;
        return -1;
    }
    if (scene.empty()) {
        if (library.scene_count() > 0) return 0;
        error = options.assets_dir + "/build.json lists no scenes: nothing to play";
        return -1;
    }
    const int index = library.index_of(scene);
    if (index < 0)
        error = "--scene " + scene + ": no scene of that name in the build list (" + options.assets_dir +
                "/build.json): " + build_list_names(library);
    return index;
}

ScopedAssetsDir::ScopedAssetsDir(const std::string& dir) : previous_(assets_dir()) {
    set_assets_dir(dir);
}
ScopedAssetsDir::~ScopedAssetsDir() {
    set_assets_dir(previous_);
}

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
