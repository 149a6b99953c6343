/*
 * Turns a resource path into a file path under the run's resources root and reads JSON from it.
 * load_json gets its file from resolve, which checks the text with problem_with first, so a
 * refused path never reaches the disk. No state is kept between calls: the root is asked of the
 * run context each time.
 */
#include "platform/core/resources.hpp"

#include <algorithm>
#include <string>
#include <system_error>
#include <utility>

#include "platform/core/json_reader.hpp"
#include "platform/core/log.hpp"
#include "platform/core/run_context.hpp"

namespace fr::resources {
namespace {

void refuse(std::string_view resource_path, std::string_view why) {
    log::error("resources: refused resource path \"" + std::string(resource_path) +
               "\": " + std::string(why));
}

/// Why a resource path is refused, or an empty view when it is acceptable.
std::string_view problem_with(std::string_view p) {
    if (p.empty()) return "the path is empty";
    if (p.find('\0') != std::string_view::npos) return "it contains a NUL character";
    if (p.find('\\') != std::string_view::npos) return "it contains a backslash (use '/' between names)";
    if (p.front() == '/') return "it is absolute (resource paths are relative to the resources folder)";
    if (p.size() >= 5 && p.substr(p.size() - 5) == ".json")
        return "it ends in \".json\" (give the path without its extension)";
    size_t start = 0;
    // The <= gives a trailing '/' its own pass: for "a/" start becomes 2, equal to the size, and
    // the empty last part is refused.
    while (start <= p.size()) {
        size_t end = p.find('/', start);
        if (end == std::string_view::npos) end = p.size();
        std::string_view part = p.substr(start, end - start);
        if (part.empty()) return "it has an empty name between '/' separators";
        if (part == "..") return "it leaves the resources folder (\"..\")";
        if (part == ".") return "it has a \".\" component";
        start = end + 1;
    }
    return {};
}

}  // namespace

std::optional<std::filesystem::path> resolve(const RunContext& run, std::string_view resource_path,
                                             std::string_view extension) {
    if (std::string_view why = problem_with(resource_path); !why.empty()) {
        refuse(resource_path, why);
        return std::nullopt;
    }
    std::filesystem::path file = run.resources_root() / std::filesystem::path(std::string(resource_path));
    // += appends plain text; /= would put a separator before the extension.
    file += std::string(extension);
    return file;
}

std::optional<nlohmann::ordered_json> load_json(const RunContext& run, std::string_view resource_path) {
    auto file = resolve(run, resource_path, ".json");
    if (!file) return std::nullopt;

    std::error_code ec;
    // Only a missing file ends quietly here; other status failures go on to the read, whose error
    // is logged.
    if (std::filesystem::status(*file, ec).type() == std::filesystem::file_type::not_found)
        return std::nullopt;
    JsonRead read = read_json_file(*file);
    if (!read) {
        log::error("resources: " + read.error);
        return std::nullopt;
    }
    // A member is not moved implicitly on return, so without std::move the document would be
    // copied.
    return std::move(read.value);
}

}  // namespace fr::resources
