/*
 * Builds the run's service settings from environment variables and a JSON secrets file, and checks
 * each one before use. The first service_config call in a run triggers load, which reads the file,
 * lets the environment override it, and validates or normalises every value; the result is then
 * cached in a run slot. A setting that is absent or refused leaves its value empty and puts a
 * readable reason in its problem field, so one bad entry does not affect the others and the code
 * that needs it can report why.
 */
#include "services/service_config.hpp"

#include "platform/core/run_context.hpp"

#include <sys/stat.h>

#include <cstdlib>

#include "platform/core/json_reader.hpp"
#include "platform/core/log.hpp"
#include "platform/net/json.hpp"
#include "platform/sdk/ad_mediation_sdk.hpp"

// Sections: addresses · reading the sources · validation · the cached configuration

namespace fr::services {
namespace {

// ---- addresses ------------------------------------------------------------------------------

std::string lower(std::string_view s) {
    std::string out(s);
    // Changes ASCII letters alone and ignores the locale, so the comparisons with fixed names give
    // the same result on every machine.
    for (char& c : out)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return out;
}

bool valid_host_char(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
           c == '.' || c == '_';
}

bool all_digits(std::string_view s) {
    // An empty string is not a number here, which also keeps it away from the std::stoi calls that
    // follow this check.
    if (s.empty()) return false;
    for (char c : s)
        if (c < '0' || c > '9') return false;
    return true;
}

// ---- reading the sources --------------------------------------------------------------------

std::string env(const char* name) {
    const char* v = std::getenv(name);
    // An unset variable and one set to nothing both give an empty string, and load then falls back
    // to the file.
    return v ? std::string(v) : std::string();
}

constexpr std::uintmax_t k_max_secrets_bytes = 64u * 1024u;  // a handful of short strings

struct FileValues {
    std::string tracking_key, tracking_host, geo_url, ad_sdk_key;
};

FileValues read_secrets_file() {
    FileValues v;
    const auto path = secrets_file_path();
    std::error_code ec;
    // A missing file is normal and gives empty values without a message. The error_code overload
    // keeps exists from throwing; if the check itself fails, the file counts as absent.
    if (path.empty() || !std::filesystem::exists(path, ec)) return v;
    const std::string where = "secrets file " + path.string();
    struct stat st {};
    // Mode 0640 or 0644 triggers the warning and 0600 does not. The file is still read afterwards.
    if (::stat(path.c_str(), &st) == 0 && (st.st_mode & (S_IRGRP | S_IROTH)) != 0) {
        log::warning(where + " can be read by other users; make it private (chmod 600)");
    }
    auto parsed = read_json_file(path, k_max_secrets_bytes);
    if (!parsed) {
        // The message keeps the position and the reason, never the text read there (it may be a
        // secret): the parser's quotes of the input ("last read: '…'", "parsing '…'") are cut.
        std::string why = parsed.error;
        // Each marker found cuts the message from there to its end, so "bad value at 3; last read:
        // 'ab'" becomes "bad value at 3". If the parser's wording changes, these markers must
        // change with it.
        for (const char* quote : {"; last read", " parsing '"})
            if (const auto cut = why.find(quote); cut != std::string::npos) why.erase(cut);
        log::error("secrets file " + why + "; its settings are ignored");
        return v;
    }
    if (!parsed.value.is_object()) {
        log::error(where + " must hold a JSON object; its settings are ignored");
        return v;
    }
    struct Member {
        const char* name;
        std::string FileValues::*field;
    };
    // Maps JSON names to fields through member pointers. A new setting needs a field in FileValues
    // and a row here, or it is reported as unknown.
    const Member members[] = {{"tracking_key", &FileValues::tracking_key},
                              {"tracking_host", &FileValues::tracking_host},
                              {"geo_url", &FileValues::geo_url},
                              {"ad_sdk_key", &FileValues::ad_sdk_key}};
    // Problems are handled member by member: a wrong type or an unknown name is logged by name,
    // without its value, and the remaining members are still taken.
    for (auto it = parsed.value.begin(); it != parsed.value.end(); ++it) {
        bool known = false;
        for (const Member& m : members) {
            if (it.key() != m.name) continue;
            known = true;
            if (it.value().is_string()) {
                v.*(m.field) = it.value().get<std::string>();
            } else {
                log::error(where + ": \"" + it.key() + "\" must be a string; ignored");
            }
        }
        if (!known) log::warning(where + ": unknown member \"" + it.key() + "\" ignored");
    }
    return v;
}

// ---- validation -----------------------------------------------------------------------------

std::string check_tracking_key(const std::string& key) {
    // The size counts bytes, so sixteen letters of which one takes two bytes in UTF-8 make 17 and
    // are refused for their length before the character check.
    if (key.size() != 16) return "the tracking signing key must be 16 characters long";
    for (char c : key) {
        const auto u = static_cast<unsigned char>(c);
        // The key is signed as ASCII bytes, so any printable ASCII character (the space too)
        // signs the same on both sides; a control character would not survive a settings file or
        // an environment variable intact.
        if (u < 0x20 || u > 0x7e)
            return "the tracking signing key must be printable ASCII characters (control characters and "
                   "non-ASCII letters do not survive settings files and environment variables intact)";
    }
    return {};
}

std::string source_hint(const char* env_name, const char* member) {
    return std::string(" (set ") + env_name + " or \"" + member + "\" in " + secrets_file_path().string() +
           ")";
}

ServiceConfig load() {
    const FileValues file = read_secrets_file();
    // A non-empty environment value wins even if it later fails validation; the file's value is
    // not tried as a second choice.
    const auto pick = [](const std::string& env_value, const std::string& file_value) {
        return env_value.empty() ? file_value : env_value;
    };
    ServiceConfig c;

    const std::string key = pick(env("FRUITROLL_TRACKING_KEY"), file.tracking_key);
    if (key.empty()) {
        c.tracking_key_problem =
            "no tracking signing key is configured" + source_hint("FRUITROLL_TRACKING_KEY", "tracking_key");
    } else if (std::string p = check_tracking_key(key); !p.empty()) {
        c.tracking_key_problem = p + source_hint("FRUITROLL_TRACKING_KEY", "tracking_key");
    } else {
        c.tracking_key = key;
    }

    const std::string host = pick(env("FRUITROLL_TRACKING_HOST"), file.tracking_host);
    if (host.empty()) {
        c.tracking_host_problem =
            "no tracking host is configured" + source_hint("FRUITROLL_TRACKING_HOST", "tracking_host");
    } else {
        std::string problem;
        if (auto base = normalise_service_address(host, false, &problem)) {
            // The normalised base has no trailing slash, so a host entered with or without "/"
            // gives the same endpoint.
            c.tracking_endpoint = *base + "/v1/tracking";
        } else {
            c.tracking_host_problem = "the tracking host is refused: " + problem;
        }
    }

    const std::string geo = pick(env("FRUITROLL_GEO_URL"), file.geo_url);
    if (geo.empty()) {
        c.geo_url_problem =
            "no geolocation service is configured" + source_hint("FRUITROLL_GEO_URL", "geo_url");
    } else {
        std::string problem;
        if (auto base = normalise_service_address(geo, true, &problem)) {
            std::string url = *base;
            // The query is split off so that the suffix lands on the path: "/geo?k=1" becomes
            // "/geo/json?k=1", while "/json?k=1" stays as it is.
            const auto q = url.find('?');
            std::string path_part = url.substr(0, q);
            const std::string query = q == std::string::npos ? std::string() : url.substr(q);
            // The size is tested first because size() - 5 would wrap around for a shorter string.
            if (!(path_part.size() >= 5 && path_part.compare(path_part.size() - 5, 5, "/json") == 0))
                path_part += "/json";
            c.geo_url = path_part + query;
        } else {
            c.geo_url_problem = "the geolocation address is refused: " + problem;
        }
    }

    const std::string ad_key = pick(env("FRUITROLL_AD_SDK_KEY"), file.ad_sdk_key);
    if (ad_key.empty()) {
        c.ad_sdk_key_problem =
            "no ad SDK key is configured" + source_hint("FRUITROLL_AD_SDK_KEY", "ad_sdk_key");
    } else if (!sdk::is_well_formed_sdk_key(ad_key)) {
        c.ad_sdk_key_problem = "the ad SDK key must be 86 letters, digits, '-' or '_'" +
                               source_hint("FRUITROLL_AD_SDK_KEY", "ad_sdk_key");
    } else {
        c.ad_sdk_key = ad_key;
    }
    return c;
}

/// The run's configuration once read.
struct ConfigSlot {
    // Being optional, it tells "not read yet" apart from "read, but nothing configured", so an
    // empty configuration is not loaded again on every call.
    std::optional<ServiceConfig> config;
};

}  // namespace

bool is_loopback_host(std::string_view host) {
    const std::string h = lower(host);
    if (h == "localhost" || h == "::1" || h == "[::1]") return true;
    if (h.rfind("127.", 0) != 0) return false;
    // 127.a.b.c with numeric parts only
    int parts = 0;
    std::size_t start = 0;
    // Using <= lets the empty part after a final dot be examined as well, so "127.0.0.1." is
    // rejected.
    while (start <= h.size()) {
        const std::size_t dot = h.find('.', start);
        const std::string_view part =
            std::string_view(h).substr(start, dot == std::string::npos ? std::string::npos : dot - start);
        // The digit and length checks come before std::stoi, which therefore never sees text it
        // would throw on.
        if (!all_digits(part) || part.size() > 3 || std::stoi(std::string(part)) > 255) return false;
        ++parts;
        if (dot == std::string::npos) break;
        start = dot + 1;
    }
    return parts == 4;
}

// Reduces an address to one standard form, or returns nullopt with a reason. Scheme and host are
// lowered, trailing slashes of the path are dropped, and the case of path and query is kept, since
// those can matter to the server.
std::optional<std::string> normalise_service_address(std::string_view text, bool allow_path,
                                                     std::string* problem) {
    const auto fail = [&](std::string why) -> std::optional<std::string> {
        if (problem) *problem = std::move(why);
        return std::nullopt;
    };
    for (char c : text) {
        const auto u = static_cast<unsigned char>(c);
        if (u <= 0x20 || u >= 0x7f)
            return fail("the address contains blanks or characters outside printable ASCII");
    }
    // An address without "://" is taken as https, so a bare host name is enough.
    std::string scheme = "https";
    std::string_view rest = text;
    if (const auto p = rest.find("://"); p != std::string_view::npos) {
        scheme = lower(rest.substr(0, p));
        rest.remove_prefix(p + 3);
    }
    if (scheme != "https" && scheme != "http") return fail("only https addresses are accepted");
    // The host part ends at the first of these characters. The '@' test below therefore looks at
    // the host part alone, and an '@' inside a path or query is accepted.
    const auto path_at = rest.find_first_of("/?#");
    const std::string_view authority = rest.substr(0, path_at);
    std::string_view tail = path_at == std::string_view::npos ? std::string_view() : rest.substr(path_at);
    if (authority.find('@') != std::string_view::npos)
        return fail("the address must not carry a user name or password");
    if (tail.find('#') != std::string_view::npos) return fail("the address must not have a fragment ('#')");
    std::string host;
    std::string port;
    if (!authority.empty() && authority.front() == '[') {
        // Colons inside brackets belong to an IPv6 address, so a port is looked for after the ']'.
        // In "[::1]:8080" the host is "[::1]", brackets kept, and the port is "8080".
        const auto close = authority.find(']');
        if (close == std::string_view::npos) return fail("the address has an unclosed '[' in its host");
        host = std::string(authority.substr(0, close + 1));
        const std::string_view after = authority.substr(close + 1);
        if (!after.empty()) {
            if (after.front() != ':' || after.size() == 1) return fail("the address has text after its host");
            port = std::string(after.substr(1));
        }
    } else {
        const auto colon = authority.find(':');
        host = std::string(authority.substr(0, colon));
        if (colon != std::string_view::npos) port = std::string(authority.substr(colon + 1));
        for (char c : host)
            if (!valid_host_char(c)) return fail("the address's host has characters a host name cannot have");
    }
    if (host.empty()) return fail("the address has no host");
    // At most five digits reach std::stoi, so it cannot overflow; "65536" passes the length test
    // and fails the range test.
    if (!port.empty() &&
        (!all_digits(port) || port.size() > 5 || std::stoi(port) < 1 || std::stoi(port) > 65535))
        return fail("the address's port must be a number from 1 to 65535");
    // Catches "host:", where the port text is empty and would otherwise look like no port at all.
    // The bracketed form was already checked above.
    if (host.front() != '[' && authority.find(':') != std::string_view::npos && port.empty())
        return fail("the address's port must be a number from 1 to 65535");
    if (scheme == "http" && !is_loopback_host(host))
        return fail(
            "plain http is accepted only for a loopback host (127.0.0.1, localhost, [::1]); use https");
    std::string path(tail);
    if (!allow_path) {
        if (!(path.empty() || path == "/"))
            return fail("the address must be a host only, without a path or query");
        path.clear();
    }
    const auto q = path.find('?');
    std::string path_only = path.substr(0, q);
    // The query is set aside before slashes are trimmed, so a slash that ends the query survives:
    // "/geo//?p=a/" becomes "/geo?p=a/".
    const std::string query = q == std::string::npos ? std::string() : path.substr(q);
    while (!path_only.empty() && path_only.back() == '/') path_only.pop_back();
    return scheme + "://" + lower(host) + (port.empty() ? "" : ":" + port) + path_only + query;
}

std::filesystem::path secrets_file_path() {
    const std::string xdg = env("XDG_CONFIG_HOME");
    // A relative XDG_CONFIG_HOME is ignored and HOME is tried next. With neither usable the path
    // is empty, which read_secrets_file treats as having no file.
    if (!xdg.empty() && xdg.front() == '/') return std::filesystem::path(xdg) / "fruitroll" / "secrets.json";
    const std::string home = env("HOME");
    if (!home.empty()) return std::filesystem::path(home) / ".config" / "fruitroll" / "secrets.json";
    return {};
}

const ServiceConfig& service_config(RunContext& run) {
    auto& c = run.slot<ConfigSlot>().config;
    // Later calls in the same run return the cached values, so edits to the file or environment go
    // unnoticed until reload_service_config, and load's warnings are not repeated on each call.
    if (!c) c = load();
    return *c;
}

void reload_service_config(RunContext& run) {
    // Replaces the whole configuration, so a setting removed from its source does not keep its old
    // value, nor a corrected one its old problem text.
    run.slot<ConfigSlot>().config = load();
}

}  // namespace fr::services
