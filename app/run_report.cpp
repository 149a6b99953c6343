/*
 * Answers the queries of a headless run and gathers the answers in one Json report. The two check
 * functions need just the registry, so wrong type and field names can be refused before the world
 * runs. build_report() then reads the world as it stands, finding objects through
 * find_scene_object() and components by their registered descriptor. Failures are collected as
 * messages, and one failed field query withholds the whole report.
 */
#include "app/run_report.hpp"

#include "app/interface_rect.hpp"
#include "app/label_text.hpp"
#include "platform/core/prefs.hpp"
#include "platform/core/world.hpp"

namespace fr::app {
namespace {

/// The first component registered exactly as `desc` on this object, or nullptr.
Component* component_of(const SceneObject& o, const TypeDesc& desc, const TypeRegistry& registry) {
    for (const auto& c : o.components()) {
        if (c->destroy_pending()) continue;
        // Descriptors are compared by address, so `desc` must come from this same registry. A
        // component whose class is registered separately from its base does not match the base's
        // descriptor, and an unregistered one gives null and matches nothing.
        if (registry.find(dynamic_type(*c)) == &desc) return c.get();
    }
    return nullptr;
}

// Searches depth first with the object ahead of its children, so a parent's component wins over a
// descendant's, and a deep descendant of the first child wins over the second child.
Component* first_in_tree(const SceneObject& o, const TypeDesc& desc, const TypeRegistry& registry) {
    if (Component* c = component_of(o, desc, registry)) return c;
    for (Transform* child : o.transform().children())
        if (Component* c = first_in_tree(child->object(), desc, registry)) return c;
    return nullptr;
}

/// Live components registered exactly as `desc` in this tree (inactive objects included).
std::size_t count_in_tree(const SceneObject& o, const TypeDesc& desc, const TypeRegistry& registry) {
    // An object about to be destroyed takes its whole subtree out of the count, whatever state its
    // children are in.
    if (o.destroy_pending()) return 0;
    std::size_t n = 0;
    for (const auto& c : o.components())
        if (!c->destroy_pending() && registry.find(dynamic_type(*c)) == &desc) ++n;
    for (Transform* child : o.transform().children()) n += count_in_tree(child->object(), desc, registry);
    return n;
}

/// The object's components in order: registered type name and own enabled flag.
Json components_json(const SceneObject& o, const TypeRegistry& registry) {
    Json list = Json::array();
    for (const auto& c : o.components()) {
        if (c->destroy_pending()) continue;
        const TypeDesc* d = registry.find(dynamic_type(*c));
        // A component without a descriptor stays in the list as "?", so the list still shows each
        // live component in its place.
        list.push_back({{"type", d ? d->name : std::string("?")}, {"enabled", c->enabled()}});
    }
    return list;
}

// The first match in depth-first order is returned, so with repeated names the position in the
// tree decides which object is meant. Activity plays no part: an inactive object can be the match.
SceneObject* first_named(SceneObject& o, const std::string& name) {
    if (!o.destroy_pending() && o.name() == name) return &o;
    for (Transform* child : o.transform().children())
        if (SceneObject* found = first_named(child->object(), name)) return found;
    return nullptr;
}

Json vec3_json(Vec3 v) {
    return Json::array({v.x, v.y, v.z});
}

Json pref_value_json(const PrefEntry& e) {
    // std::get throws when the variant holds another alternative, so type() must agree with the
    // value stored. The null after the switch covers an enum value outside the three cases.
    switch (e.type()) {
        case PrefType::integer:
            return std::get<int>(e.value);
        case PrefType::floating:
            return std::get<float>(e.value);
        case PrefType::string:
            return std::get<std::string>(e.value);
    }
    return nullptr;
}

}  // namespace

// Goes on after a bad query, so one call returns a message for each query that fails. An empty
// result means the names are known to the registry; whether the scene holds such an object or
// component is found out later by build_report().
std::vector<std::string> check_field_names(const std::vector<FieldQuery>& queries,
                                           const TypeRegistry& registry) {
    std::vector<std::string> errors;
    for (const FieldQuery& q : queries) {
        const std::string who = "--field " + q.text + ": ";
        const TypeDesc* desc = registry.find(q.type);
        if (!desc) {
            std::string near = registry.nearest(q.type);
            errors.push_back(who + "no component type \"" + q.type + "\" is registered" +
                             (near.empty() ? "" : "; did you mean \"" + near + "\"?"));
            continue;
        }
        if (!desc->is_component) {
            errors.push_back(who + "\"" + q.type + "\" is a settings type, not a component type");
            continue;
        }
        // "enabled" is let through even when the type describes no such field, because
        // build_report() can read that flag from the component itself.
        if (!desc->field(q.field) && q.field != "enabled") {
            std::string near = nearest_name(q.field, desc->readable_names());
            errors.push_back(who + q.type + " has no field \"" + q.field + "\"" +
                             (near.empty() ? "" : "; did you mean \"" + near + "\"?"));
        }
    }
    return errors;
}

// Follows the same steps as check_field_names() without the field part, and adds at most one
// message per type.
std::vector<std::string> check_count_names(const std::vector<std::string>& types,
                                           const TypeRegistry& registry) {
    std::vector<std::string> errors;
    for (const std::string& type : types) {
        const TypeDesc* desc = registry.find(type);
        if (!desc) {
            std::string near = registry.nearest(type);
            errors.push_back("--count " + type + ": no component type \"" + type + "\" is registered" +
                             (near.empty() ? "" : "; did you mean \"" + near + "\"?"));
        } else if (!desc->is_component) {
            errors.push_back("--count " + type + ": \"" + type +
                             "\" is a settings type, not a component type");
        }
    }
    return errors;
}

SceneObject* find_scene_object(const World& world, const std::string& name_or_path) {
    auto slash = name_or_path.find('/');
    if (slash != std::string::npos) {
        // Only the first slash splits the path: "Level/Door/Handle" looks for a root called
        // "Level" and hands "Door/Handle" to its transform's find().
        const std::string head = name_or_path.substr(0, slash);
        for (Transform* r : world.roots()) {
            // Several roots may share the name, so a root that lacks the rest of the path does not
            // end the search; the next root of that name is tried.
            if (r->object().name() != head || r->object().destroy_pending()) continue;
            if (Transform* t = r->find(name_or_path.substr(slash + 1)))
                if (!t->object().destroy_pending()) return &t->object();
        }
        // A path that leads nowhere is not retried as a plain name, so the caller gets null even
        // if an object with the last part's name exists elsewhere.
        return nullptr;
    }
    for (Transform* r : world.roots())
        if (SceneObject* o = first_named(r->object(), name_or_path)) return o;
    return nullptr;
}

std::optional<Json> build_report(const ReportContext& ctx, std::vector<std::string>& errors) {
    const World& w = ctx.world;
    // The caller's list may already hold messages. Remembering its size lets the result depend on
    // just the errors added here.
    const std::size_t errors_before = errors.size();
    Json report = Json::object();
    report["frames"] = w.time().frame_count();
    report["time"] = w.time().time();
    report["unscaled_time"] = w.time().unscaled_time();
    report["seed"] = ctx.options.seed;
    report["scene"] = {{"name", w.active_scene().name}, {"index", w.active_scene().build_index}};
    report["time_scale"] = w.time().time_scale();
    report["app"] = {{"target_frame_rate", w.app().target_frame_rate},
                     {"keep_screen_awake", w.app().keep_screen_awake},
                     {"quit_requested", w.app().quit_requested}};

    Json prefs = Json::array();
    for (const PrefEntry& e : ctx.prefs.entries())
        prefs.push_back(
            {{"key", e.key}, {"type", std::string(type_name(e.type()))}, {"value", pref_value_json(e)}});
    report["prefs"] = std::move(prefs);

    Json fields = Json::object();
    for (const FieldQuery& q : ctx.options.fields) {
        const std::string who = "--field " + q.text + ": ";
        const TypeDesc* desc = ctx.registry.find(q.type);
        const FieldDesc* field = desc ? desc->field(q.field) : nullptr;
        // A described field called "enabled" takes precedence; the component's own flag is used
        // only when the descriptor has none.
        const bool enabled_flag = !field && desc && desc->is_component && q.field == "enabled";
        if (!field && !enabled_flag) {  // checked before the run; kept safe here
            errors.push_back(who + "unknown component type or field");
            continue;
        }
        Component* c = nullptr;
        if (q.object.empty()) {
            // Without an object name, the roots are searched in order and the first component of
            // the type answers, even on an inactive object. `c` is still null when no root has
            // one.
            for (Transform* r : w.roots())
                if ((c = first_in_tree(r->object(), *desc, ctx.registry))) break;
            if (!c) {
                errors.push_back(who + "no " + q.type + " component in the scene at the end of the run");
                continue;
            }
        } else {
            SceneObject* o = find_scene_object(w, q.object);
            if (!o) {
                errors.push_back(who + "no object named \"" + q.object +
                                 "\" in the scene at the end of the run");
                continue;
            }
            // Only the object found by name is examined, not its children and not later objects of
            // the same name, so a component on a second copy is reported as missing.
            c = component_of(*o, *desc, ctx.registry);
            if (!c) {
                errors.push_back(who + "object \"" + q.object + "\" has no " + q.type + " component");
                continue;
            }
        }
        // The key is the query's own text, so the same query given twice ends up as one entry.
        fields[q.text] = enabled_flag ? Json(c->enabled()) : field->write(desc->component_to_object(c));
    }
    report["fields"] = std::move(fields);

    // The "counts" key is present only when counts were asked for, unlike "fields" and "objects",
    // which appear as empty objects when nothing was asked.
    if (!ctx.options.counts.empty()) {
        Json counts = Json::object();
        for (const std::string& type : ctx.options.counts) {
            const TypeDesc* desc = ctx.registry.find(type);
            // A type the registry does not know counts as 0 here and adds no error;
            // check_count_names() is what reports such a name.
            std::size_t n = 0;
            if (desc)
                for (Transform* r : w.roots()) n += count_in_tree(r->object(), *desc, ctx.registry);
            counts[type] = n;
        }
        report["counts"] = std::move(counts);
    }

    Json objects = Json::object();
    for (const std::string& name : ctx.options.objects) {
        SceneObject* o = find_scene_object(w, name);
        if (!o) {
            // A missing object is a valid answer and not an error, unlike in a field query, so the
            // report is still returned.
            objects[name] = {{"found", false}};
            continue;
        }
        Json label = nullptr;
        if (auto text = ctx.labels.read(*o)) label = *text;
        // This assignment replaces the whole entry, so "rect" has to be added after it. The
        // "active" value takes the object's ancestors into account, while each component lists its
        // own flag.
        objects[name] = {{"found", true},
                         {"active", o->active_in_hierarchy()},
                         {"position", vec3_json(o->transform().position())},
                         {"rotation", vec3_json(o->transform().euler_angles())},
                         {"label", label},
                         {"components", components_json(*o, ctx.registry)}};
        // Interface objects: their screen rectangle [x, y, w, h] in pixels, origin bottom-left.
        if (auto r = object_screen_rect(*o)) {
            // The second pair is a size and not the far corner: a rectangle starting at (10, 20),
            // 100 wide and 40 high, becomes [10, 20, 100, 40].
            const Vec2 size = r->size();
            objects[name]["rect"] = Json::array({r->min.x, r->min.y, size.x, size.y});
        }
    }
    report["objects"] = std::move(objects);

    if (ctx.options.until_log) {
        // A null "frame" inside the object means the text was asked for but no frame was recorded.
        // When no text was asked for, "until_log" itself is null.
        Json frame = nullptr;
        if (ctx.until_frame) frame = *ctx.until_frame;
        report["until_log"] = {{"text", *ctx.options.until_log}, {"frame", frame}};
    } else {
        report["until_log"] = nullptr;
    }
    // One failed query discards the finished report, so a caller never receives one with fields
    // silently left out. The reasons are in `errors`.
    if (errors.size() != errors_before) return std::nullopt;
    return report;
}

}  // namespace fr::app
