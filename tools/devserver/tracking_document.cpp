/*
 * Checks a parsed tracking document from the outside in and reports the first problem as text,
 * with an empty string meaning none. At each level check_members settles which members exist and
 * in what order, and only then are their values looked up and tested for type. The order test
 * relies on Json iterating members in the order received.
 */
#include "tools/devserver/tracking_document.hpp"

#include <algorithm>
#include <array>
#include <string_view>

namespace fr::devserver {

namespace {

// A name's position here is its required position in the document. Each name except "metrics" must
// also hold a string.
constexpr std::array<std::string_view, 6> k_document_members = {"idfa", "bundle_id", "session_id",
                                                                "os",   "build",     "metrics"};
constexpr std::array<std::string_view, 3> k_metric_members = {"evt", "value", "ts"};

template <std::size_t N>
std::string join(const std::array<std::string_view, N>& names) {
    std::string out;
    for (std::string_view n : names) {
        if (!out.empty()) out += ", ";
        out += n;
    }
    return out;
}

// Checks that `object` has exactly `names`, in order; `where` prefixes the message.
template <std::size_t N>
std::string check_members(const Json& object, const std::array<std::string_view, N>& names,
                          const std::string& where) {
    // Comes first because items() on an array would walk index keys such as "0" and blame an
    // unexpected member.
    if (!object.is_object()) return where + " is not a JSON object";
    for (const auto& [key, value] : object.items()) {
        if (std::find(names.begin(), names.end(), key) == names.end()) {
            return where + " has an unexpected member \"" + key + "\"";
        }
    }
    for (std::string_view name : names) {
        if (!object.contains(std::string(name)))
            return where + " has no member \"" + std::string(name) + "\"";
    }
    // Unknown and missing names are ruled out by now, so only the order can differ. For a metric
    // sent as evt, ts, value, the mismatch shows at index 1, where "value" is due.
    std::size_t index = 0;
    for (const auto& [key, value] : object.items()) {
        if (key != names[index++]) {
            return where + " members are not in the order " + join(names);
        }
    }
    return {};
}

}  // namespace

std::string check_tracking_document(const Json& document) {
    if (std::string problem = check_members(document, k_document_members, "the document"); !problem.empty()) {
        return problem;
    }
    for (std::string_view name : k_document_members) {
        if (name == "metrics") continue;
        // The lookup needs the member to exist, since operator[] on a const object cannot insert a
        // missing one; check_members has established that.
        if (!document[std::string(name)].is_string())
            return "member \"" + std::string(name) + "\" is not a string";
    }
    const Json& metrics = document["metrics"];
    if (!metrics.is_array()) return "member \"metrics\" is not an array";
    if (metrics.empty()) return "member \"metrics\" is empty";
    for (std::size_t i = 0; i < metrics.size(); ++i) {
        const std::string where = "metrics[" + std::to_string(i) + "]";
        if (std::string problem = check_members(metrics[i], k_metric_members, where); !problem.empty()) {
            return problem;
        }
        for (std::string_view name : k_metric_members) {
            if (!metrics[i][std::string(name)].is_string()) {
                return where + "." + std::string(name) + " is not a string";
            }
        }
        // all_of is true for an empty string, hence the separate test. "1700000000" passes, while
        // "-1" and "1700000000.5" fail; the size of the number is not checked.
        const std::string ts = metrics[i]["ts"].get<std::string>();
        if (ts.empty() || !std::all_of(ts.begin(), ts.end(), [](char c) { return c >= '0' && c <= '9'; })) {
            return where + ".ts \"" + ts + "\" is not whole seconds in decimal digits";
        }
    }
    return {};
}

}  // namespace fr::devserver
