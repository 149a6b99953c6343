#include "app/scene_check.hpp"

#include <filesystem>
#include <ostream>

#include "app/collider_mesh_check.hpp"
#include "app/register_types.hpp"
#include "platform/core/json_reader.hpp"
#include "platform/core/run_context.hpp"
#include "platform/core/scene_library.hpp"
#include "platform/core/scene_loader.hpp"
#include "platform/core/type_registry.hpp"
#include "platform/core/world.hpp"

namespace fr::app {
namespace {

namespace fs = std::filesystem;

/// The file's JSON, or nullopt when it cannot be read (the loader then reports why). Bounded and
/// regular files only, like every read of outside JSON.
std::optional<Json> read_json(const fs::path& file) {
    JsonRead parsed = read_json_file(file);
    if (!parsed) return std::nullopt;
    return std::move(parsed.value);
}

/// A shared template file holds only "templates".
bool is_template_file(const Json& root) {
    return root.is_object() && root.size() == 1 && root.contains("templates") && root["templates"].is_array();
}

/// A level file holds one root "object" (a scene holds "objects").
bool is_level_file(const Json& root) {
    return root.is_object() && root.contains("object") && root["object"].is_object() &&
           !root.contains("objects");
}

fs::path canonical_or_same(const fs::path& p) {
    std::error_code ec;
    fs::path c = fs::weakly_canonical(p, ec);
    return ec ? p : c;
}

bool includes(const Json& def, const fs::path& assets, const fs::path& level) {
    if (!def.is_object()) return false;
    if (auto i = def.find("include"); i != def.end() && i->is_string())
        return canonical_or_same(assets / i->get<std::string>()) == level;
    if (auto c = def.find("children"); c != def.end() && c->is_array())
        for (const Json& child : *c)
            if (includes(child, assets, level)) return true;
    return false;
}

/// The build-list scene that includes `level` (canonical path), or nullopt.
std::optional<BuildEntry> host_scene(const TypeRegistry& registry, const std::string& assets_dir,
                                     const fs::path& level) {
    SceneLibrary library(registry, assets_dir);
    std::string ignored;
    if (!library.load_build_list(ignored)) return std::nullopt;
    for (int i = 0; i < library.scene_count(); ++i) {
        const BuildEntry& e = library.entry(i);
        auto scene = read_json(fs::path(assets_dir) / e.path);
        if (!scene || !scene->is_object() || !scene->contains("objects") || !(*scene)["objects"].is_array())
            continue;
        for (const Json& def : (*scene)["objects"])
            if (includes(def, assets_dir, level)) return e;
    }
    return std::nullopt;
}

}  // namespace

int run_check(const CheckOptions& options, const AppSetup& setup, std::ostream& out) {
    TypeRegistry registry;
    register_all_types(registry);
    if (setup.extra_types) setup.extra_types(registry);
    RunContext run;
    run.set_assets_dir(options.assets_dir);
    SceneLoadOptions load_options;
    load_options.assets_dir = options.assets_dir;
    bool all_good = true;
    for (const std::string& file : options.files) {
        World scratch(run);
        std::string error;
        std::optional<LoadedScene> scene;
        std::string where;  // for a level file: the scene it was checked in
        auto root = read_json(file);
        const bool level_file = root && is_level_file(*root);
        const bool template_file = root && is_template_file(*root);
        if (level_file || template_file) {
            // A level is checked in the scene that includes it, without the scene's other levels,
            // so its references to the scene resolve; a level no scene includes is checked alone.
            const fs::path level = canonical_or_same(file);
            const fs::path assets = canonical_or_same(options.assets_dir);
            const fs::path relative = level.lexically_relative(assets);
            if (relative.empty() || *relative.begin() == "..") {
                out << file << ": a level file lives in the assets folder (" << options.assets_dir
                    << "); give --assets DIR\n";
                all_good = false;
                continue;
            }
            SceneLoadOptions level_options = load_options;
            level_options.only_level = relative.generic_string();
            if (template_file) {
                // Every template of the file built once, as a level would use it.
                Json wrapper = {{"shared_templates", Json::array({relative.generic_string()})},
                                {"objects", Json::array()}};
                for (const Json& t : (*root)["templates"])
                    if (t.is_object() && t.contains("id"))
                        wrapper["objects"].push_back({{"template", t["id"]}});
                scene = load_scene_text(scratch, wrapper.dump(), file, registry, load_options, error);
                where = " (every template built once)";
            } else if (auto host = host_scene(registry, options.assets_dir, level)) {
                scene = load_scene_file(scratch, (fs::path(options.assets_dir) / host->path).string(),
                                        registry, level_options, error);
                where = " (in " + host->path + ", without its other levels)";
            } else {
                const std::string wrapper =
                    "{\"objects\": [{\"include\": " + Json(level_options.only_level).dump() + "}]}";
                scene = load_scene_text(scratch, wrapper, file, registry, level_options, error);
                where = " (on its own: no scene of the build list includes it)";
            }
        } else {
            scene = load_scene_file(scratch, file, registry, load_options, error);
        }
        if (scene) {
            // Warnings do not fail the check: the level plays, it only looks wrong.
            for (const std::string& line : collider_mesh_mismatches(*scene))
                out << file << ": warning: " << line << '\n';
            // A component's own check that found an error does: the level would play on a fallback.
            for (const std::string& line : scene->validation_errors) out << line << '\n';
            if (scene->validation_errors.empty()) {
                out << file << ": ok" << where << '\n';
            } else {
                all_good = false;
            }
        } else {
            out << error << '\n';
            all_good = false;
        }
    }
    out.flush();
    return all_good ? 0 : 2;
}

}  // namespace fr::app
