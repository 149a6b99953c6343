#include "platform/core/resources.hpp"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <system_error>
#include <utility>

#include "platform/core/assets_dir.hpp"
#include "platform/core/log.hpp"

namespace fr::resources {
namespace {

std::filesystem::path& root_override() {
    static std::filesystem::path dir;
    return dir;
}

void refuse(std::string_view resource_path, std::string_view why) {
    log::error("resources: refused resource path \"" + std::string(resource_path) + "\": " + std::string(why));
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

/// 1-based line and column of the character at 1-based byte offset `byte` (the parser's
/// "last read" position; one past the end for errors at the end of input).
std::pair<size_t, size_t> line_column(const std::string& text, size_t byte) {
    size_t line = 1, column = 1;
    const size_t stop = byte == 0 ? 0 : std::min(byte - 1, text.size());
    for (size_t i = 0; i < stop; ++i) {
        if (text[i] == '\n') {
            ++line;
            column = 1;
        } else {
            ++column;
        }
    }
    return {line, column};
}

/// The parser's explanation without its own "[json.exception…] parse error at …:" preamble.
std::string parse_reason(const char* what) {
    std::string w = what;
    const size_t col = w.find("column ");
    if (col != std::string::npos) {
        const size_t colon = w.find(": ", col);
        if (colon != std::string::npos) return w.substr(colon + 2);
    }
    return w;
}

}  // namespace

std::filesystem::path root() {
    const auto& over = root_override();
    return over.empty() ? assets_dir() / "resources" : over;
}

void set_root(std::filesystem::path dir) { root_override() = std::move(dir); }

std::optional<std::filesystem::path> resolve(std::string_view resource_path, std::string_view extension) {
    if (std::string_view why = problem_with(resource_path); !why.empty()) {
        refuse(resource_path, why);
        return std::nullopt;
    }
    std::filesystem::path file = root() / std::filesystem::path(std::string(resource_path));
    file += std::string(extension);
    return file;
}

std::optional<nlohmann::ordered_json> load_json(std::string_view resource_path) {
    auto file = resolve(resource_path, ".json");
    if (!file) return std::nullopt;

    std::error_code ec;
    const auto status = std::filesystem::status(*file, ec);
    if (status.type() == std::filesystem::file_type::not_found) return std::nullopt;
    if (ec) {
        log::error("resources: " + file->string() + ": cannot read: " + ec.message());
        return std::nullopt;
    }
    if (std::filesystem::is_directory(status)) {
        log::error("resources: " + file->string() + ": is a directory, not a file");
        return std::nullopt;
    }

    std::ifstream in(*file, std::ios::binary);
    if (!in) {
        log::error("resources: " + file->string() + ": cannot read: " + std::strerror(errno));
        return std::nullopt;
    }
    std::ostringstream buf;
    buf << in.rdbuf();
    if (in.bad()) {
        log::error("resources: " + file->string() + ": read failed");
        return std::nullopt;
    }
    const std::string text = std::move(buf).str();

    try {
        return nlohmann::ordered_json::parse(text);
    } catch (const nlohmann::json::parse_error& e) {
        auto [line, column] = line_column(text, e.byte);
        log::error("resources: " + file->string() + ":" + std::to_string(line) + ":" + std::to_string(column) +
                   ": malformed JSON: " + parse_reason(e.what()));
        return std::nullopt;
    }
}

}  // namespace fr::resources
