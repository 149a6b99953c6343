#pragma once
// Resources by path: settings assets and other content that code loads by a resource path such as
// "Halvane/HVAdSettings", relative to the resources root and written without extension.
//
// The root is the run's resources root (RunContext::resources_root(): "<assets folder>/resources"
// unless a test or tool sets its own). load_json(run, "Halvane/HVAdSettings") reads
// <root>/Halvane/HVAdSettings.json.
//
// Outcomes, so callers can tell them apart:
//  - present and well-formed: the document, members in file order (ordered_json);
//  - absent: std::nullopt and nothing logged — the caller decides whether a missing asset is
//    worth a warning (a missing settings asset is; an optional override is not);
//  - malformed: std::nullopt and one fr::log::error "resources: <file>:<line>:<column>: …";
//  - unreadable (a directory, no permission, too large): std::nullopt and an error naming the file;
//  - a refused path: std::nullopt and an error naming the path and why.
// Resource paths are '/'-separated names. Refused: empty paths, absolute paths, "." and ".."
// components, empty components ("a//b", a trailing '/'), backslashes, NUL characters, and a
// ".json" ending (the extension is implied). The check is on the text of the path, so nothing
// outside the root can be named; links inside the assets folder are followed as the files
// system resolves them. Single-threaded.

#include <filesystem>
#include <optional>
#include <string_view>

#include <nlohmann/json.hpp>

namespace fr {
class RunContext;
}

namespace fr::resources {

/// The file <root>/<resource_path><extension>, or nullopt (with an error logged) when the path is
/// refused. Does not look at the disk.
std::optional<std::filesystem::path> resolve(const RunContext& run, std::string_view resource_path,
                                             std::string_view extension);

/// Reads and parses <root>/<resource_path>.json; see the outcomes above.
std::optional<nlohmann::ordered_json> load_json(const RunContext& run, std::string_view resource_path);

}  // namespace fr::resources
