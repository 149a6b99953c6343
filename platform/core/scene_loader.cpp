#include "platform/core/scene_loader.hpp"

#include <cstdint>
#include <deque>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <typeinfo>
#include <unordered_map>
#include <unordered_set>

#include "platform/core/asset_folder.hpp"
#include "platform/core/json_reader.hpp"
#include "platform/core/log.hpp"
#include "platform/core/object_definition.hpp"
#include "platform/core/type_info.hpp"
#include "platform/core/world.hpp"

// Sections: messages · source files (scene, level files, shared template files) · pass 1 (objects,
// components, templates, includes) · pass 2 (fields) · entry points

namespace fr {
namespace {

/// The empty string the loader points at for a missing name, id or scope.
const std::string k_no_text;

const std::vector<std::string> k_top_keys = {"scene", "shared_templates", "templates", "objects"};
const std::vector<std::string> k_level_keys = {"shared_templates", "templates", "object"};
const std::vector<std::string> k_shared_keys = {"templates"};
const std::vector<std::string> k_scene_keys = {"sky"};
const std::vector<std::string> k_object_keys = {"id",         "name",     "tag",      "layer",
                                                "active",     "position", "rotation", "scale",
                                                "components", "children", "template", "set"};

/// Thrown inside the loader only, to unwind to the entry point with one message.
struct LoadFailure {
    std::string message;
};

std::string unknown_key(std::string_view what, const std::string& key,
                        const std::vector<std::string>& valid) {
    std::string near = nearest_name(key, valid);
    return "unknown " + std::string(what) + " \"" + key + "\"" +
           (near.empty() ? "" : "; did you mean \"" + near + "\"?");
}

/// One file of the load: the scene itself, a level file it includes, or a shared template file.
/// Templates belong to their file; ids are one space for the whole scene.
struct SourceFile {
    enum class Kind { scene, level, shared };
    Kind kind = Kind::scene;
    std::string label;  // names the file in messages
    std::string path;   // canonical path (levels and shared files), for "included twice"
    Json root;          // the parsed file (levels and shared files)
    std::map<std::string, const Json*> templates;
    std::vector<std::size_t> shared;  // shared template files it uses, in order

    SourceFile() = default;
    SourceFile(const SourceFile&) = delete;
    SourceFile& operator=(const SourceFile&) = delete;
    ~SourceFile() { free_json(root); }  // the quick way: every load frees its whole scene's JSON
};

struct FieldJob {
    std::size_t file;
    SceneObject* object;
    const std::string* object_id;  // kept by the loader for the whole load (see Loader::kept)
    Component* component;
    const TypeDesc* desc;
    const Json* fields;        // the component's JSON object (reserved keys skipped)
    const std::string* scope;  // id prefix for references inside a template instance; kept
};

struct OverrideJob {
    std::size_t file;
    SceneObject* root;
    std::string root_id;
    const Json* set;
    std::string scope;
};

class Loader : public LoadContext {
  public:
    Loader(World& world, std::string label, const TypeRegistry& registry, const SceneLoadOptions& options)
        : world_(world), label_(std::move(label)), registry_(registry), options_(options) {}

    LoadedScene run(const Json& root) {
        auto scene_file = std::make_unique<SourceFile>();
        scene_file->label = label_;
        files_.push_back(std::move(scene_file));
        file_ = 0;
        if (!root.is_object()) fail_file("the file must hold a JSON object {\"objects\": [ … ]}");
        if (root.contains("object") && root["object"].is_object() && !root.contains("objects"))
            fail_file(
                "this is a level file (one root \"object\"): a scene includes it with "
                "{\"include\": \"levels/NAME.json\"}");
        for (auto it = root.begin(); it != root.end(); ++it)
            if (std::find(k_top_keys.begin(), k_top_keys.end(), it.key()) == k_top_keys.end())
                fail_file(unknown_key("top-level member", it.key(), k_top_keys));
        if (auto s = root.find("scene"); s != root.end()) read_scene_settings(*s);
        read_file_templates(root);
        auto objs = root.find("objects");
        if (objs == root.end() || !objs->is_array()) fail_file("\"objects\" must be a list of objects");
        for (std::size_t i = 0; i < objs->size(); ++i)
            build_object((*objs)[i], nullptr, "", DefinitionPlace("objects[", {}, static_cast<long>(i), "]"),
                         result_.objects);
        // Fields after every object exists, so references may point forwards. Jobs may grow while
        // this runs (a field that names a spawn template builds it).
        // Template overrides come after the template's own fields. Building a template appends to
        // both lists while a job runs; they are deques, so the running job stays where it is.
        std::size_t next_field = 0, next_override = 0;
        while (next_field < field_jobs_.size() || next_override < override_jobs_.size()) {
            while (next_field < field_jobs_.size()) read_fields(field_jobs_[next_field++]);
            if (next_override < override_jobs_.size()) apply_overrides(override_jobs_[next_override++]);
        }
        file_ = 0;
        // One log sink for the whole pass: each component's errors are told apart by clearing
        // the list before its check runs.
        std::vector<std::string> errors;
        struct Sink {
            int token;
            ~Sink() { log::remove_sink(token); }
        } sink{log::add_sink([&errors](const log::Line& line) {
            if (line.level == log::Level::error) errors.push_back(line.text);
        })};
        for (auto* list : {&result_.objects, &result_.templates})
            for (auto& o : *list)
                for (auto& c : o->components()) validate_component(*o, *c, errors);
        return std::move(result_);
    }

    // --- LoadContext
    SceneObject* object_by_id(std::string_view id) override {
        ++context_uses_;
        if (!current_scope_.empty()) {
            auto local = ids_.find(current_scope_ + std::string(id));
            if (local != ids_.end()) return local->second.object;
        }
        auto it = ids_.find(id);
        if (it == ids_.end()) return nullptr;
        // A level reaches its own objects and the scene's, never another level's: each level
        // must load (and be checked) without the others.
        const SourceFile& here = *files_[file_];
        const SourceFile& owner = *files_[it->second.file];
        if (here.kind == SourceFile::Kind::level && owner.kind == SourceFile::Kind::level && &here != &owner)
            return nullptr;
        return it->second.object;
    }
    bool left_out(std::string_view id) const override {
        ++context_uses_;
        return left_out_ids_.count(std::string(id)) > 0;
    }
    SceneObject* template_by_id(std::string_view id) override {
        ++context_uses_;
        auto found = find_template(std::string(id));
        if (!found.def) return nullptr;
        const std::string key = template_key(found.file, std::string(id));
        if (auto it = built_templates_.find(key); it != built_templates_.end()) return it->second;
        std::vector<std::unique_ptr<SceneObject>> staged;
        Json instance = {{"template", std::string(id)}};
        SceneObject* o = build_object(instance, nullptr, "", DefinitionPlace("template '", id, -1, "'"),
                                      staged, "#template:" + key + "/");
        built_templates_[key] = o;
        for (auto& s : staged) result_.templates.push_back(std::move(s));
        return o;
    }
    std::string check_asset(std::string_view path) override {
        ++context_uses_;
        if (path.rfind("builtin:", 0) == 0) return {};
        return assets_.check(path);
    }
    const TypeRegistry& registry() const override {
        ++context_uses_;
        return registry_;
    }

  private:
    [[noreturn]] void fail_file(const std::string& what) {
        throw LoadFailure{files_[file_]->label + ": " + what};
    }
    [[noreturn]] void fail_object(const std::string& where, const std::string& name, const std::string& id,
                                  const std::string& what) {
        std::string who = name.empty() ? where : "object \"" + name + "\"";
        if (!id.empty()) who += " (id " + id + ")";
        throw LoadFailure{files_[file_]->label + ": " + who + ": " + what};
    }

    // ------------------------------------------------------------ source files
    /// Switches the current file for the life of the guard (messages, templates, id rules).
    class InFile {
      public:
        InFile(Loader& l, std::size_t f) : l_(l), saved_(l.file_) { l.file_ = f; }
        ~InFile() { l_.file_ = saved_; }
        InFile(const InFile&) = delete;
        InFile& operator=(const InFile&) = delete;

      private:
        Loader& l_;
        std::size_t saved_;
    };

    /// The canonical path of an asset path, for "included twice" and the shared files' identity.
    const std::string& resolve_path(const std::string& relative) { return assets_.canonical(relative); }

    /// Reads a level file or shared template file named by an asset path; "" or a message.
    std::string read_source(const std::string& relative, Json& out, std::string& label) {
        if (auto e = check_asset(relative); !e.empty()) return e;
        label = (std::filesystem::path(options_.assets_dir) / relative).string();
        JsonRead parsed = read_json_file(label);
        if (!parsed) throw LoadFailure{parsed.error};
        out = std::move(parsed.value);
        return {};
    }

    /// The file's "shared_templates" and "templates" members.
    void read_file_templates(const Json& root) {
        if (auto list = root.find("shared_templates"); list != root.end()) {
            if (!list->is_array()) fail_file("\"shared_templates\" must be a list of template file paths");
            for (std::size_t i = 0; i < list->size(); ++i) {
                const Json& entry = (*list)[i];
                const std::string where = "shared_templates[" + std::to_string(i) + "]: ";
                if (!entry.is_string())
                    fail_file(where + "expected a template file path (\"templates/NAME.json\")");
                const std::size_t shared = shared_file(entry.get<std::string>(), where);
                files_[file_]->shared.push_back(shared);
            }
        }
        if (auto t = root.find("templates"); t != root.end()) read_template_defs(*t);
    }

    std::size_t shared_file(const std::string& relative, const std::string& where) {
        const std::string path = resolve_path(relative);
        for (std::size_t i = 0; i < files_.size(); ++i)
            if (files_[i]->kind == SourceFile::Kind::shared && files_[i]->path == path) return i;
        auto f = std::make_unique<SourceFile>();
        f->kind = SourceFile::Kind::shared;
        f->path = path;
        if (auto e = read_source(relative, f->root, f->label); !e.empty()) fail_file(where + e);
        files_.push_back(std::move(f));
        const std::size_t index = files_.size() - 1;
        InFile in(*this, index);
        const Json& root = files_[index]->root;
        if (!root.is_object()) fail_file("a shared template file holds {\"templates\": [ … ]}");
        for (auto it = root.begin(); it != root.end(); ++it)
            if (std::find(k_shared_keys.begin(), k_shared_keys.end(), it.key()) == k_shared_keys.end())
                fail_file(unknown_key("top-level member of a shared template file", it.key(), k_shared_keys));
        if (auto t = root.find("templates"); t != root.end()) read_template_defs(*t);
        return index;
    }

    struct FoundTemplate {
        std::size_t file = 0;
        const Json* def = nullptr;
    };
    /// A template by id as the current file sees it: its own, then its shared template files in
    /// order; a level then looks in the scene's own and the scene's shared files.
    FoundTemplate find_template(const std::string& id) const {
        auto in_file = [&](std::size_t f) -> FoundTemplate {
            auto own = files_[f]->templates.find(id);
            if (own != files_[f]->templates.end()) return {f, own->second};
            for (std::size_t s : files_[f]->shared) {
                auto it = files_[s]->templates.find(id);
                if (it != files_[s]->templates.end()) return {s, it->second};
            }
            return {};
        };
        FoundTemplate found = in_file(file_);
        if (!found.def && files_[file_]->kind == SourceFile::Kind::level) found = in_file(0);
        return found;
    }
    std::vector<std::string> visible_templates() const {
        std::vector<std::string> known;
        auto add = [&](std::size_t f) {
            for (auto& [k, v] : files_[f]->templates) known.push_back(k);
            for (std::size_t s : files_[f]->shared)
                for (auto& [k, v] : files_[s]->templates) known.push_back(k);
        };
        add(file_);
        if (files_[file_]->kind == SourceFile::Kind::level) add(0);
        return known;
    }
    static std::string template_key(std::size_t file, const std::string& id) {
        return std::to_string(file) + ":" + id;
    }

    /// {"include": "levels/NAME.json"}: the level file's root object is built here.
    SceneObject* include_level(const Json& def, SceneObject* parent, const DefinitionPlace& where,
                               std::vector<std::unique_ptr<SceneObject>>& out) {
        for (auto it = def.begin(); it != def.end(); ++it)
            if (it.key() != "include")
                fail_file(where + ": an include holds only \"include\": \"levels/NAME.json\" (found \"" +
                          it.key() + "\"); set the level's own root object in its file");
        if (!def["include"].is_string()) fail_file(where + ": \"include\" must be a level file path");
        if (files_[file_]->kind != SourceFile::Kind::scene)
            fail_file(where + ": only a scene includes level files");
        const std::string relative = def["include"].get<std::string>();
        const std::string path = resolve_path(relative);
        for (const auto& f : files_)
            if (f->kind == SourceFile::Kind::level && f->path == path)
                fail_file(where + ": the level file \"" + relative + "\" is included twice");
        auto f = std::make_unique<SourceFile>();
        f->kind = SourceFile::Kind::level;
        f->path = path;
        if (auto e = read_source(relative, f->root, f->label); !e.empty())
            fail_file(where + ": include: " + e);
        files_.push_back(std::move(f));
        const std::size_t index = files_.size() - 1;
        result_.level_files.push_back(relative);
        if (!options_.only_level.empty() && path != resolve_path(options_.only_level)) {
            // Checking another level on its own: this one is left out, and references to its ids
            // read as empty instead of dangling.
            collect_ids(files_[index]->root.value("object", Json()), left_out_ids_);
            return nullptr;
        }
        InFile in(*this, index);
        const Json& root = files_[index]->root;
        if (!root.is_object()) fail_file("a level file holds {\"templates\": [ … ], \"object\": { … }}");
        for (auto it = root.begin(); it != root.end(); ++it)
            if (std::find(k_level_keys.begin(), k_level_keys.end(), it.key()) == k_level_keys.end())
                fail_file(unknown_key("top-level member of a level file", it.key(), k_level_keys));
        read_file_templates(root);
        auto obj = root.find("object");
        if (obj == root.end() || !obj->is_object())
            fail_file("a level file needs its root object: \"object\": {\"name\": \"Env_N\", …}");
        return build_object(*obj, parent, "", DefinitionPlace("object"), out);
    }

    static void collect_ids(const Json& def, std::set<std::string>& ids) {
        if (!def.is_object()) return;
        if (auto id = def.find("id"); id != def.end() && id->is_string()) ids.insert(id->get<std::string>());
        if (auto c = def.find("children"); c != def.end() && c->is_array())
            for (const Json& child : *c) collect_ids(child, ids);
    }

    /// Runs a component's own checks. The errors it logs stay in the log (the level still plays,
    /// as in the editor) and are also kept with the loaded scene, so `fruitroll check` fails on them.
    void validate_component(SceneObject& o, Component& c, std::vector<std::string>& errors) {
        // Editor ranges first, so validate() derives its values from numbers inside them.
        const TypeDesc* desc = desc_of(c);
        if (desc && desc->component_to_object)
            apply_field_ranges(*desc, desc->component_to_object(&c), o.name());
        errors.clear();
        c.validate();
        const std::string type = desc ? desc->name : c.type_name();
        for (const std::string& e : errors)
            result_.validation_errors.push_back(file_of(o) + ": object \"" + object_path(o) + "\": " + type +
                                                ": " + e);
    }

    /// A registered type by its name in level data. The registry's own lookup copies the name
    /// into a key; a scene names the same few dozen types thousands of times.
    const TypeDesc* desc_named(const std::string& type) {
        if (auto known = descs_by_name_.find(type); known != descs_by_name_.end()) return known->second;
        const TypeDesc* desc = registry_.find(type);
        descs_by_name_.emplace(type, desc);
        return desc;
    }

    /// A string that lives as long as the loader, for the field jobs: a scene has thousands of
    /// components, and most share their object's id (kept already as the key of its entry) or
    /// the scope of their template copy, which is kept once here.
    const std::string* kept(const std::string& text) {
        if (text.empty()) return &k_no_text;
        return &*kept_.insert(text).first;
    }
    const std::string* kept_id(const std::string& id) {
        if (auto known = ids_.find(id); known != ids_.end()) return &known->first;
        return kept(id);
    }

    /// The registered type of a component. The registry finds it by the type's name (hashed
    /// in full); the same few dozen types come back thousands of times, by the address of
    /// their type information.
    const TypeDesc* desc_of(const Component& c) {
        const std::type_info* type = &typeid(c);
        if (auto known = descs_.find(type); known != descs_.end()) return known->second;
        const TypeDesc* desc = registry_.find(*type);
        descs_.emplace(type, desc);
        return desc;
    }

    /// The file that defined the object (a level file, a template file, the scene).
    const std::string& file_of(const SceneObject& o) const {
        // Looked up only for a message: a list in creation order is cheaper to fill than a map.
        for (const auto& [object, file] : object_files_)
            if (object == &o) return files_[file]->label;
        return files_[0]->label;
    }

    static std::string object_path(const SceneObject& o) {
        std::string path = o.name();
        for (const Transform* t = o.transform().parent(); t; t = t->parent())
            path = t->object().name() + "/" + path;
        return path;
    }

    void read_scene_settings(const Json& s) {
        if (!s.is_object()) fail_file("\"scene\" must be an object of scene settings");
        for (auto it = s.begin(); it != s.end(); ++it)
            if (std::find(k_scene_keys.begin(), k_scene_keys.end(), it.key()) == k_scene_keys.end())
                fail_file("scene settings: " + unknown_key("setting", it.key(), k_scene_keys));
        if (auto sky = s.find("sky"); sky != s.end()) {
            if (!sky->is_string()) fail_file("scene settings: \"sky\" must be a material asset path");
            if (auto e = check_asset(sky->get<std::string>()); !e.empty())
                fail_file("scene settings: \"sky\": " + e);
            result_.sky_material = sky->get<std::string>();
        }
    }

    void read_template_defs(const Json& t) {
        if (!t.is_array()) fail_file("\"templates\" must be a list of objects with ids");
        for (std::size_t i = 0; i < t.size(); ++i) {
            const Json& def = t[i];
            std::string where = "templates[" + std::to_string(i) + "]";
            if (!def.is_object() || !def.contains("id") || !def["id"].is_string())
                fail_file(where + ": a template needs an \"id\"");
            std::string id = def["id"].get<std::string>();
            if (!files_[file_]->templates.emplace(id, &def).second)
                fail_file(where + ": duplicate template id '" + id + "'");
        }
    }

    // ------------------------------------------------------------ pass 1
    SceneObject* build_object(const Json& def, SceneObject* parent, const std::string& scope,
                              const DefinitionPlace& where, std::vector<std::unique_ptr<SceneObject>>& out,
                              std::string template_scope = {}) {
        if (!def.is_object()) fail_file(where + ": expected an object definition {…}");
        const ObjectMembers m(def);
        if (m.include) return include_level(def, parent, where, out);
        // The definition's own strings, read in place (the document outlives the load).
        const std::string& name =
            m.name && m.name->is_string() ? m.name->get_ref<const std::string&>() : k_no_text;
        const std::string& local_id =
            m.id && m.id->is_string() ? m.id->get_ref<const std::string&>() : k_no_text;
        if (m.unknown) fail_object(where, name, local_id, unknown_key("member", *m.unknown, k_object_keys));
        if (m.id && !m.id->is_string()) fail_object(where, name, "", "\"id\" must be a string");
        if (m.name && !m.name->is_string()) fail_object(where, "", local_id, "\"name\" must be a string");

        SceneObject* o = nullptr;
        std::string full_id = local_id.empty() ? "" : scope + local_id;
        if (const Json* t = m.template_id) {
            if (!t->is_string()) fail_object(where, name, local_id, "\"template\" must be a template id");
            const std::string& tid = t->get_ref<const std::string&>();
            const FoundTemplate found = find_template(tid);
            if (!found.def)
                fail_object(where, name, local_id,
                            "dangling reference: " + unknown_key("template", tid, visible_templates()));
            const std::string key = template_key(found.file, tid);
            if (active_templates_.count(key))
                fail_object(where, name, local_id, "template '" + tid + "' contains itself");
            active_templates_.insert(key);
            // The template's own ids live under the instance's id (or a generated one).
            std::string inner_scope = !template_scope.empty() ? template_scope
                                      : full_id.empty() ? scope + "#" + std::to_string(++anonymous_) + "/"
                                                        : full_id + "/";
            {
                // The template's contents are read in its own file (its templates, its messages).
                InFile in(*this, found.file);
                o = build_object(*found.def, parent, inner_scope, where.in_template(tid), out);
            }
            active_templates_.erase(key);
            // The template's root id is replaced by the instance id.
            if (!full_id.empty()) register_id(full_id, o, where, name);
            apply_object_settings(m, *o, where, name.empty() ? o->name() : name, local_id);
            if (m.set) override_jobs_.push_back({file_, o, full_id, m.set, inner_scope});
            add_components(m, *o, full_id, scope, where);
            add_children(m, *o, scope, where, out);
            return o;
        }
        if (m.set) fail_object(where, name, local_id, "\"set\" is only for template instances");

        auto owned = std::make_unique<SceneObject>(
            world_, name.empty() ? (local_id.empty() ? std::string("Object") : local_id) : name);
        o = owned.get();
        object_files_.emplace_back(o, file_);
        if (parent) {
            o->transform().set_parent(&parent->transform(), false);
        }
        out.push_back(std::move(owned));
        if (!full_id.empty()) register_id(full_id, o, where, name);
        apply_object_settings(m, *o, where, name, local_id);
        add_components(m, *o, full_id, scope, where);
        add_children(m, *o, scope, where, out);
        return o;
    }

    void register_id(const std::string& id, SceneObject* o, const DefinitionPlace& where,
                     const std::string& name) {
        auto [it, added] = ids_.emplace(id, IdEntry{o, file_});
        if (added) return;
        fail_object(where, name, id,
                    "duplicate id '" + id + "'" +
                        (it->second.file == file_ ? ""
                                                  : " (also used in " + files_[it->second.file]->label +
                                                        "; ids are shared by a scene and its level files)"));
    }

    void apply_object_settings(const ObjectMembers& def, SceneObject& o, const DefinitionPlace& where,
                               const std::string& name, const std::string& id) {
        auto need = [&](const char* key, bool ok, const char* expected) {
            if (!ok) fail_object(where, name, id, std::string("\"") + key + "\" must be " + expected);
        };
        // A new object was made with its name already; a template instance takes its own.
        if (const Json* v = def.name)
            if (const auto& n = v->get_ref<const std::string&>(); o.name() != n) o.set_name(n);
        if (const Json* v = def.tag) {
            need("tag", v->is_string(), "a string");
            o.set_tag(v->get<std::string>());
        }
        if (const Json* v = def.layer) {
            need("layer", v->is_number_integer() && v->get<int>() >= 0 && v->get<int>() <= 31,
                 "a layer number 0..31");
            o.set_layer(v->get<int>());
        }
        if (const Json* v = def.active) {
            need("active", v->is_boolean(), "true or false");
            o.set_active(v->get<bool>());  // staged: no hooks run
        }
        Vec3 p = o.transform().local_position();
        Quat r = o.transform().local_rotation();
        Vec3 s = o.transform().local_scale();
        current_scope_.clear();
        std::string err;
        if (const Json* v = def.position)
            if (err = FieldCodec<Vec3>::read(*v, p, *this); !err.empty())
                fail_object(where, name, id, "\"position\": " + err);
        if (const Json* v = def.rotation)
            if (err = FieldCodec<Quat>::read(*v, r, *this); !err.empty())
                fail_object(where, name, id, "\"rotation\": " + err);
        if (const Json* v = def.scale)
            if (err = FieldCodec<Vec3>::read(*v, s, *this); !err.empty())
                fail_object(where, name, id, "\"scale\": " + err);
        o.transform().set_local_position(p);
        o.transform().set_local_rotation(r);
        o.transform().set_local_scale(s);
    }

    void add_components(const ObjectMembers& def, SceneObject& o, const std::string& id,
                        const std::string& scope, const DefinitionPlace& where) {
        const Json* list = def.components;
        if (!list) return;
        if (!list->is_array()) fail_object(where, o.name(), id, "\"components\" must be a list");
        for (std::size_t i = 0; i < list->size(); ++i) {
            const Json& c = (*list)[i];
            const auto type_member = c.is_object() ? c.find("type") : c.end();
            if (type_member == c.end() || !type_member->is_string())
                fail_object(where, o.name(), id,
                            "component [" + std::to_string(i) + "]: needs \"type\": \"<component type>\"");
            const std::string& type = type_member->get_ref<const std::string&>();
            const TypeDesc* d = desc_named(type);
            if (!d || !d->is_component) {
                std::string near = registry_.nearest(type);
                fail_object(where, o.name(), id,
                            "unknown component type \"" + type + "\"" +
                                (near.empty() ? "" : "; did you mean \"" + near + "\"?"));
            }
            if (!d->create_component)
                fail_object(where, o.name(), id,
                            "component type " + type + " cannot be made from level data");
            auto made = d->create_component();
            if (auto e = c.find("enabled"); e != c.end()) {
                if (!e->is_boolean())
                    fail_object(where, o.name(), id,
                                "component " + type + ": \"enabled\" must be true or false");
                made->set_enabled(e->get<bool>());
            }
            Component& comp = o.attach_component(std::move(made));
            field_jobs_.push_back({file_, &o, kept_id(id), &comp, d, &c, kept(scope)});
        }
    }

    void add_children(const ObjectMembers& def, SceneObject& o, const std::string& scope,
                      const DefinitionPlace& where, std::vector<std::unique_ptr<SceneObject>>& out) {
        const Json* list = def.children;
        if (!list) return;
        if (!list->is_array()) fail_object(where, o.name(), "", "\"children\" must be a list of objects");
        for (std::size_t i = 0; i < list->size(); ++i)
            build_object((*list)[i], &o, scope, where.child(static_cast<long>(i)), out);
    }

    // ------------------------------------------------------------ pass 2
    /// Reads one field. `own` is a component's own field in its definition (not a template
    /// override): such a list or object that reads without asking the loader anything (no
    /// reference, no template, no asset) is the same for every component that the same
    /// definition makes, so the copies of a template after the first copy it from the first
    /// instead of reading the JSON again. A template's clips, vectors and lists are read once per
    /// load.
    void read_field(const FieldJob& job, const std::string& field, const Json& value, bool own = false) {
        const FieldDesc* f = job.desc->field(field);
        if (!f)
            fail_object("", job.object->name(), *job.object_id,
                        "component " + job.desc->name + ": " +
                            unknown_key("field", field, job.desc->level_data_names()));
        if (f->read_only)
            fail_object("", job.object->name(), *job.object_id,
                        "component " + job.desc->name + ": \"" + field +
                            "\" is run-time state, read-only; level data cannot set it");
        void* target = job.desc->component_to_object(job.component);
        const PlainRead key{f, &value};
        // Lists and objects only: a number, flag or name reads faster than it is looked up.
        const bool memo = own && value.is_structured();
        if (memo) {
            if (auto known = plain_reads_.find(key);
                known != plain_reads_.end() &&
                (overridden_.empty() || !overridden_.count({known->second, f}))) {
                f->copy(target, known->second);
                return;
            }
        } else if (!own) {
            // An override changes a field that later copies might have copied: they read it.
            overridden_.insert({target, f});
        }
        const std::uint64_t uses = context_uses_;
        current_scope_ = *job.scope;
        std::string err = f->read(target, value, *this);
        current_scope_.clear();
        if (!err.empty())
            fail_object("", job.object->name(), *job.object_id,
                        "component " + job.desc->name + ", field \"" + field + "\": " + err);
        if (memo && uses == context_uses_) plain_reads_.emplace(key, target);
    }

    void read_fields(const FieldJob& job) {
        file_ = job.file;
        for (auto it = job.fields->begin(); it != job.fields->end(); ++it) {
            if (it.key() == "type" || it.key() == "enabled") continue;
            read_field(job, it.key(), it.value(), true);
        }
    }

    void apply_overrides(const OverrideJob& job) {
        file_ = job.file;
        if (!job.set->is_object())
            fail_object("", job.root->name(), job.root_id,
                        "\"set\" must map \"[child/path:]Type.field\" to values");
        for (auto it = job.set->begin(); it != job.set->end(); ++it) {
            const std::string& key = it.key();
            std::string path, rest = key;
            if (auto colon = key.find(':'); colon != std::string::npos) {
                path = key.substr(0, colon);
                rest = key.substr(colon + 1);
            }
            auto dot = rest.find('.');
            if (dot == std::string::npos)
                fail_object("", job.root->name(), job.root_id,
                            "\"set\": key \"" + key + "\" must read \"[child/path:]Type.field\"");
            std::string type = rest.substr(0, dot), field = rest.substr(dot + 1);
            SceneObject* target = job.root;
            if (!path.empty()) {
                Transform* t = job.root->transform().find(path);
                if (!t)
                    fail_object("", job.root->name(), job.root_id,
                                "\"set\": no child \"" + path + "\" in the template");
                target = &t->object();
            }
            Component* comp = codec_detail::find_named_component(*target, type, registry_);
            if (!comp)
                fail_object("", job.root->name(), job.root_id,
                            "\"set\": object \"" + target->name() + "\" has no " + type + " component");
            FieldJob fj{job.file, target, &job.root_id, comp, registry_.find(type), nullptr, &job.scope};
            read_field(fj, field, it.value());
        }
    }

    World& world_;
    std::string label_;
    const TypeRegistry& registry_;
    const SceneLoadOptions& options_;
    struct IdEntry {
        SceneObject* object;
        std::size_t file;
    };
    LoadedScene result_;
    std::vector<std::unique_ptr<SourceFile>> files_;  // [0] the scene; stable addresses for the JSON
    AssetFolder assets_{options_.assets_dir};         // paths checked, resolved and listed once a load
    std::size_t file_ = 0;                            // the file being read
    /// Hashes names as views, so a reference is looked up without copying its id.
    struct NameHash {
        using is_transparent = void;
        std::size_t operator()(std::string_view name) const { return std::hash<std::string_view>{}(name); }
    };
    std::unordered_map<std::string, IdEntry, NameHash, std::equal_to<>> ids_;
    std::set<std::string> left_out_ids_;
    std::vector<std::pair<const SceneObject*, std::size_t>> object_files_;  // creation order
    std::unordered_map<const std::type_info*, const TypeDesc*> descs_;      // see desc_of
    std::unordered_map<std::string, const TypeDesc*, NameHash, std::equal_to<>> descs_by_name_;  // desc_named
    std::map<std::string, SceneObject*> built_templates_;
    std::set<std::string> active_templates_;
    std::deque<FieldJob> field_jobs_;  // deques: a job runs in place while jobs are added
    std::deque<OverrideJob> override_jobs_;
    std::string current_scope_;
    int anonymous_ = 0;
    /// Own field values read without the loader's help, by field and JSON value: the first
    /// component read. See read_field.
    struct PlainRead {
        const FieldDesc* field;
        const Json* value;
        bool operator==(const PlainRead&) const = default;
    };
    struct PlainReadHash {
        std::size_t operator()(const PlainRead& r) const {
            return std::hash<const void*>{}(r.field) * 31 + std::hash<const void*>{}(r.value);
        }
    };
    std::unordered_map<PlainRead, void*, PlainReadHash> plain_reads_;
    std::set<std::pair<const void*, const FieldDesc*>> overridden_;  // fields a template override set
    std::unordered_set<std::string> kept_;                           // see kept (stable addresses)
    mutable std::uint64_t context_uses_ = 0;  // calls of the LoadContext (see read_field)
};

}  // namespace

std::optional<LoadedScene> load_scene_text(World& world, std::string_view text, std::string_view label,
                                           const TypeRegistry& registry, const SceneLoadOptions& options,
                                           std::string& error) {
    JsonRead parsed = parse_json_text(text, label);
    if (!parsed) {
        error = std::move(parsed.error);
        return std::nullopt;
    }
    struct FreeDocument {
        Json& document;
        ~FreeDocument() { free_json(document); }
    } free_document{parsed.value};
    const Json& root = parsed.value;
    try {
        Loader loader(world, std::string(label), registry, options);
        return loader.run(root);
    } catch (const LoadFailure& f) {
        error = f.message;
        return std::nullopt;
    }
}

std::optional<LoadedScene> load_scene_file(World& world, const std::string& path,
                                           const TypeRegistry& registry, const SceneLoadOptions& options,
                                           std::string& error) {
    auto text = read_input_file(path, error);
    if (!text) return std::nullopt;
    return load_scene_text(world, *text, path, registry, options, error);
}

}  // namespace fr
