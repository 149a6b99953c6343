/*
 * Turns option values into what a run starts with: a filled type registry, a scene index, merged
 * start values and an open preference store. Most steps hand faults back as text, and
 * resolve_scene adds −1, so the caller decides how to fail. resolve_scene may also lengthen the
 * library's list, so the index it returns holds for that same library. with_script_start fixes the
 * order of the presets and write_presets keeps to it, which is how the command line gets the last
 * word over a script.
 */
#include "app/run_setup.hpp"

#include <variant>

#include "app/register_types.hpp"
#include "app/run_report.hpp"
#include "platform/core/text_format.hpp"

namespace fr::app {

namespace {

bool is_scene_file(const std::string& scene) {
    // The name must be longer than ".json" itself, so a bare ".json" is taken for a build-list
    // name. The match is case-sensitive: "Game.JSON" is looked up in the list too.
    return scene.size() > 5 && scene.compare(scene.size() - 5, 5, ".json") == 0;
}

std::string build_list_names(const SceneLibrary& library) {
    if (library.scene_count() == 0) return "(the build list is empty)";
    std::string names;
    for (int i = 0; i < library.scene_count(); ++i) names += (i ? ", " : "") + library.entry(i).name;
    return names;
}

}  // namespace

RunTypes make_run_types(const AppSetup& setup) {
    RunTypes types{std::make_unique<TypeRegistry>(), {}};
    register_all_types(*types.registry);
    if (setup.extra_types) setup.extra_types(*types.registry);
    register_all_label_readers(types.labels);
    if (setup.extra_label_readers) setup.extra_label_readers(types.labels);
    return types;
}

std::string check_query_names(const RunOptions& options, const TypeRegistry& registry, std::ostream& err) {
    auto errors = check_field_names(options.fields, registry);
    // Count faults go behind the field faults, so the returned message is a count fault whenever
    // there is one.
    for (auto& e : check_count_names(options.counts, registry)) errors.push_back(std::move(e));
    if (errors.empty()) return {};
    // With three faults, two are printed here and the third is returned, so the caller's own
    // failure line closes the list. Writing i + 1 < size keeps the unsigned arithmetic from
    // wrapping.
    for (std::size_t i = 0; i + 1 < errors.size(); ++i) err << "fruitroll: " << errors[i] << '\n';
    return errors.back();
}

int resolve_scene(const RunOptions& options, SceneLibrary& library, std::string& error, std::string& note) {
    namespace fs = std::filesystem;
    // Held back at first, because an unreadable list is only a note when a scene file is given but
    // an error in the other cases.
    std::string list_error;
    const bool have_list = library.load_build_list(list_error);
    const std::string& scene = options.scene;
    if (is_scene_file(scene)) {
        if (!have_list) note = list_error + "; only the scene file can be opened";
        std::error_code ec;
        // The error_code form does not throw, so a path that cannot be examined is reported like a
        // missing file.
        if (!fs::is_regular_file(scene, ec)) {
            error = "--scene " + scene + ": no such scene file";
            return -1;
        }
        // Both paths are made absolute and normalised before they are compared, so
        // "./assets/scenes/Game.json" with the assets folder "assets" gives "scenes/Game.json",
        // the form in which the list is searched.
        const std::string rel = fs::absolute(scene)
                                    .lexically_normal()
                                    .lexically_relative(fs::absolute(options.assets_dir).lexically_normal())
                                    .generic_string();
        if (int index = library.index_of(rel); index >= 0) return index;
        // The list is copied, extended and set again as a whole. The new entry takes the file's
        // stem as its name and the last index: after three listed scenes it gets 3.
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

RunOptions with_script_start(const RunOptions& options, const ScriptStart& start) {
    RunOptions o = options;
    // The flag decides, not the value, so a --seed that happens to equal the default still beats
    // the script's.
    if (start.seed && !o.seed_given) o.seed = *start.seed;
    if (!start.scene.empty() && o.scene.empty()) o.scene = start.scene;
    if (start.screen && !o.screen_given) {
        o.screen_width = static_cast<int>(start.screen->x);
        o.screen_height = static_cast<int>(start.screen->y);
    }
    if (start.safe_area && !o.safe_area) o.safe_area = start.safe_area;
    if (start.frames && !o.frames_given) o.frames = *start.frames;
    // The copied list is replaced, not appended to, since appending would put the script's values
    // last. With a level of 3 in the script and 5 from --pref, both are written in that order and
    // 5 remains.
    o.prefs = start.prefs;
    o.prefs.insert(o.prefs.end(), options.prefs.begin(), options.prefs.end());
    return o;
}

std::string check_safe_area(const RunOptions& o) {
    if (!o.safe_area) return "";
    const ui::Insets& in = *o.safe_area;
    // The comparison is strict: on a screen 400 wide, insets of 200 and 200 leave nothing and are
    // refused, while 199 and 200 pass. The height must pass as well.
    if (in.left + in.right < static_cast<float>(o.screen_width) &&
        in.bottom + in.top < static_cast<float>(o.screen_height))
        return "";
    return "--safe-area " + format_number(in.left) + "," + format_number(in.bottom) + "," +
           format_number(in.right) + "," + format_number(in.top) + " leaves no safe area on the " +
           std::to_string(o.screen_width) + "x" + std::to_string(o.screen_height) +
           " screen (left + right must stay below the width, bottom + top below the height)";
}

std::vector<std::string> keys_beyond_start(const Prefs& store, const ScriptStart& start,
                                           const std::vector<PrefPreset>& presets) {
    std::vector<std::string> keys;
    auto given = [](const std::vector<PrefPreset>& list, const std::string& key) {
        for (const PrefPreset& p : list)
            if (p.key == key) return true;
        return false;
    };
    // Only keys are compared, not values. A key that either list gives is left out even when the
    // store held it before, because its preset overwrites the old value.
    for (const PrefEntry& e : store.entries())
        if (!given(start.prefs, e.key) && !given(presets, e.key)) keys.push_back(e.key);
    return keys;
}

void setup_run(RunContext& run, const RunOptions& options) {
    run.set_assets_dir(options.assets_dir);
    // The presets are in the store before the context takes it over, so nothing can read the
    // context's preferences without them.
    run.adopt_prefs(open_prefs_with_presets(options.data_dir, options.prefs));
    run.seed(options.seed);
}

Prefs open_prefs_with_presets(const std::string& data_dir, const std::vector<PrefPreset>& presets) {
    Prefs store = Prefs::open(data_dir.empty() ? default_data_dir() : std::filesystem::path(data_dir));
    write_presets(store, presets);
    return store;
}

void write_presets(Prefs& store, const std::vector<PrefPreset>& presets) {
    for (const PrefPreset& p : presets) {
        // The type held by the variant picks the setter, so an int 3 is stored as an int and not
        // as text. The last branch takes whatever is left to be a string; std::get would throw on
        // a further type.
        if (auto* i = std::get_if<int>(&p.value))
            store.set_int(p.key, *i);
        else if (auto* f = std::get_if<float>(&p.value))
            store.set_float(p.key, *f);
        else
            store.set_string(p.key, std::get<std::string>(p.value));
    }
}

}  // namespace fr::app
