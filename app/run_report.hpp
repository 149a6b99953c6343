#pragma once
// The headless run's report: what a tester asked to see at the end of a run, as JSON.
//
//   {"frames": 600, "time": 10, "unscaled_time": 10, "seed": 7,
//    "scene": {"name": "Game", "index": 1}, "time_scale": 1,
//    "app": {"target_frame_rate": 60, "keep_screen_awake": true, "quit_requested": false},
//    "prefs": [{"key": "LEVEL_NUMBER", "type": "int", "value": 3}, …],
//    "fields": {"Game_Manager.IS_GAME_RUNNING": true, "Ball:Rigidbody.mass": 1},
//    "counts": {"Coin": 3},                       (only with --count)
//    "objects": {"Ball": {"found": true, "active": true, "position": [x, y, z],
//                          "rotation": [x, y, z], "label": null,
//                          "components": [{"type": "RigidBody", "enabled": true}, …]},
//                "Pause_BTN": {…, "rect": [460, 882, 68, 68]},   (interface objects)
//                "Ghost": {"found": false}},
//    "until_log": {"text": "Level complete", "frame": 312}}
//
// Fields: level-data fields and run-time state entries (TypeInfo::state) alike, and every
// component's own enabled flag as FIELD "enabled". The registered field's JSON form (FieldDesc::write: lists,
// vectors [x, y, z], colours [r, g, b, a], references as the target object's name or null). TYPE.FIELD reads
// the first component registered as TYPE in scene order (roots in order, each depth first), inactive objects
// included; OBJECT:TYPE.FIELD reads the first TYPE component on the first object of that name (or path "a/b")
// in scene order, inactive included. Counts: live components registered exactly as TYPE at the end of the run
// (inactive objects included, templates and objects queued for destruction not). Objects: found, active
// (active in hierarchy), world position, world rotation as Euler degrees each in [0, 360), the text of the
// object's label (label_text.hpp) or null, and its components in order with their own enabled flags;
// an interface object (a RectNode under a Canvas, interface_rect.hpp) adds its screen rectangle
// "rect": [x, y, w, h] in pixels, origin bottom-left, as laid out at the end of the run.
// "until_log" is null without --until-log; its frame is null when the text never appeared.
// Prefs: every entry of the store, ordered by key.

#include <optional>
#include <string>
#include <vector>

#include "app/command_line.hpp"
#include "platform/core/type_registry.hpp"

namespace fr {
class World;
class SceneObject;
class Prefs;
}  // namespace fr

namespace fr::app {

class LabelTextReaders;

/// Checks that each query names a registered component type and one of its fields; one message
/// per fault ("--field Camera.fov: Camera has no field \"fov\"; did you mean …").
std::vector<std::string> check_field_names(const std::vector<FieldQuery>& queries,
                                           const TypeRegistry& registry);

/// Checks that each --count names a registered component type.
std::vector<std::string> check_count_names(const std::vector<std::string>& types,
                                           const TypeRegistry& registry);

/// The first scene object (inactive included, templates excluded) with this name, or at this
/// path of names "root/child/…", in scene order; nullptr when there is none.
SceneObject* find_scene_object(const World& world, const std::string& name_or_path);

struct ReportContext {
    const World& world;
    const RunOptions& options;
    const Prefs& prefs;
    const TypeRegistry& registry;
    const LabelTextReaders& labels;
    std::optional<std::uint64_t> until_frame;  // frame in which --until-log matched
};

/// Builds the report; nullopt when a --field target is missing, with one message per fault
/// appended to `errors`.
std::optional<Json> build_report(const ReportContext& ctx, std::vector<std::string>& errors);

}  // namespace fr::app
