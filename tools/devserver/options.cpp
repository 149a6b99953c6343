/*
 * Turns the command-line arguments into an Options value or one error message, and supplies the
 * help text. parse_options makes a single pass, writing over the defaults in Options, and returns
 * at the first bad argument. Values accepted before that argument stay in the result, so the
 * caller has to look at the error before the options. When an option is given twice, the later
 * value wins.
 */
#include "tools/devserver/options.hpp"

#include <charconv>

namespace fr::devserver {

namespace {

// Accepts ASCII letters, digits and underscores with no leading digit: "MY_KEY2" passes, while
// "2KEY", "MY-KEY" and an empty name fail.
bool is_env_name(std::string_view name) {
    if (name.empty() || (name[0] >= '0' && name[0] <= '9')) return false;
    for (char c : name) {
        const bool ok =
            (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_';
        if (!ok) return false;
    }
    return true;
}

}  // namespace

ParsedOptions parse_options(std::span<const std::string_view> args) {
    ParsedOptions parsed;
    Options& o = parsed.options;
    const auto fail = [&](std::string why) {
        parsed.error = std::move(why);
        return parsed;
    };

    for (std::size_t i = 0; i < args.size(); ++i) {
        std::string_view arg = args[i];
        // Parsing goes on after the help flag, so a bad argument later in the line still yields an
        // error.
        if (arg == "--help" || arg == "-h") {
            o.help = true;
            continue;
        }
        // Tested before the unknown-option check, whose message echoes the whole argument and
        // would print the key. The exact forms leave "--key-env" alone.
        if (arg == "--key" || arg.starts_with("--key=")) {
            return fail(
                "the signing key is not taken from the command line; put it in an environment variable "
                "(default FRUITROLL_TRACKING_KEY, or name another with --key-env)");
        }
        std::string_view name = arg;
        std::string_view value;
        bool has_value = false;
        // Splits at the first '=' only, so "--region=a=b" gives "a=b". "--port=" counts as having
        // an empty value and does not consume the next argument.
        if (const std::size_t eq = arg.find('='); arg.starts_with("--") && eq != std::string_view::npos) {
            name = arg.substr(0, eq);
            value = arg.substr(eq + 1);
            has_value = true;
        }
        const bool known = name == "--host" || name == "--port" || name == "--country" ||
                           name == "--region" || name == "--key-env";
        if (!known) return fail("unknown option \"" + std::string(arg) + "\"");
        if (!has_value) {
            if (i + 1 >= args.size()) return fail("option " + std::string(name) + " needs a value");
            value = args[++i];
        }

        if (name == "--host") {
            if (value.empty()) return fail("--host needs an address, e.g. 127.0.0.1");
            o.host = value;
        } else if (name == "--port") {
            int port = -1;
            // from_chars stops at the first character it can't use, so "80x" yields 80 with `end`
            // on the 'x'; comparing `end` with the end of the text rejects it. Empty or
            // overflowing text sets `ec`.
            const auto [end, ec] = std::from_chars(value.data(), value.data() + value.size(), port);
            if (ec != std::errc() || end != value.data() + value.size() || port < 0 || port > 65535) {
                return fail("--port \"" + std::string(value) + "\" is not a port number (0 to 65535)");
            }
            o.port = port;
        } else if (name == "--country") {
            o.country = value;  // empty is allowed: it plays a lookup that found no country
        } else if (name == "--region") {
            o.region = value;
        } else {
            // Only --key-env can reach this branch, because `known` has ruled out other names. An
            // option added to `known` needs its own branch above, or its value lands here.
            if (!is_env_name(value)) {
                return fail("--key-env \"" + std::string(value) + "\" is not an environment variable name");
            }
            o.key_env = value;
        }
    }
    return parsed;
}

std::string usage() {
    // The defaults are spelled out by hand here and must change together with the initialisers in
    // Options.
    return "usage: fruitroll-devserver [--host ADDR] [--port N] [--country CODE] [--region CODE] [--key-env "
           "NAME]\n"
           "\n"
           "Local stand-in for the geolocation and tracking services, for QA runs of the game.\n"
           "  GET  /json          answers {\"countryCode\": CODE, \"region\": CODE}\n"
           "  POST /v1/tracking   checks the \"hmac <key id> <token>\" Authorization header; prints each\n"
           "                      accepted document as one JSON line on stdout, rejections on stderr\n"
           "\n"
           "  --host ADDR      address to listen on (default 127.0.0.1)\n"
           "  --port N         port to listen on (default 8787; 0 picks a free one)\n"
           "  --country CODE   country code answered on /json (default DE; may be empty)\n"
           "  --region CODE    region code answered on /json (default BY; may be empty)\n"
           "  --key-env NAME   environment variable holding the signing key (default "
           "FRUITROLL_TRACKING_KEY)\n"
           "  --help           this text\n";
}

}  // namespace fr::devserver
