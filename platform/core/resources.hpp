#pragma once
// Resources by path: settings assets and other content that code loads by a resource path such as
// "Halvane/HVAdSettings", relative to the resources root and written without extension.
//
// The root is "<assets dir>/resources" (see assets_dir.hpp) unless a test or tool sets its own.
// load_json("Halvane/HVAdSettings") reads <root>/Halvane/HVAdSettings.json.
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

namespace fr::resources {

/// The resources root in use: the one set with set_root, else assets_dir() / "resources".
std::filesystem::path root();

/// Sets the resources root; an empty path goes back to following the assets dir.
void set_root(std::filesystem::path dir);

/// The file <root>/<resource_path><extension>, or nullopt (with an error logged) when the path is
/// refused. Does not look at the disk.
std::optional<std::filesystem::path> resolve(std::string_view resource_path, std::string_view extension);

/// Reads and parses <root>/<resource_path>.json; see the outcomes above.
std::optional<nlohmann::ordered_json> load_json(std::string_view resource_path);

}  // namespace fr::resources
