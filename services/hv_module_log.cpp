/*
 * Builds the modules' log lines and writes them, coloured or as warnings and errors, if the run's
 * settings allow it.
 */
#include "services/hv_module_template.hpp"

#include "platform/core/log.hpp"
#include "services/hv_debug_settings.hpp"

namespace fr::services::detail {

namespace {
// Returns a view into the caller's text, so nothing is copied; a name of blanks alone becomes
// empty.
std::string_view trim_blanks(std::string_view s) {
    const auto blank = [](char c) {
        return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
    };
    while (!s.empty() && blank(s.front())) s.remove_prefix(1);
    while (!s.empty() && blank(s.back())) s.remove_suffix(1);
    return s;
}
}  // namespace

// " GDPR " with "Ready" gives "[HV GDPR] Ready"; the message itself is not trimmed.
std::string format_module_log(std::string_view module_name, std::string_view message) {
    std::string out = "[HV ";
    out += trim_blanks(module_name);
    out += "] ";
    out += message;
    return out;
}

void write_module_line(RunContext& run, int kind, const std::string& text, Color color) {
    if (!HVDebugSettings::settings(run).logEnabled) return;
    if (kind == 1) {
        log::warning(text);
    } else if (kind == 2) {
        log::error(text);
    } else {
        // Any kind other than 1 or 2 ends here, and only here is the colour used.
        log::colored(text, log_color_text(color));
    }
}

}  // namespace fr::services::detail
