#pragma once
// Command line of fruitroll-devserver.
//
//   fruitroll-devserver [--host ADDR] [--port N] [--country CODE] [--region CODE] [--key-env NAME]
//
// Each option takes its value as the next argument or after '=' (--port=8787). The signing key is
// never an option: it is read from the environment variable named by --key-env, so it does not
// end up in shell histories or process lists. Parsing never exits or prints; the caller decides.

#include <span>
#include <string>
#include <string_view>

namespace fr::devserver {

struct Options {
    std::string host = "127.0.0.1";                  ///< address to listen on (loopback by default)
    int port = 8787;                                 ///< 0 picks a free port
    std::string country = "DE";                      ///< "countryCode" answered on GET /json
    std::string region = "BY";                       ///< "region" answered on GET /json
    std::string key_env = "FRUITROLL_TRACKING_KEY";  ///< environment variable holding the key
    bool help = false;                               ///< --help / -h was given
};

struct ParsedOptions {
    Options options;
    std::string error;  ///< empty when the command line was valid
};

/// Parses the arguments after the program name.
ParsedOptions parse_options(std::span<const std::string_view> args);

/// The --help text.
std::string usage();

}  // namespace fr::devserver
