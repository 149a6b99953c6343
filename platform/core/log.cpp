/*
 * Turns log calls into lines on stdout and hands the same lines to registered sinks. The four
 * logging calls build a Line and pass it to emit(), which first makes the text printable, then
 * writes the formatted form to stdout, then runs the sinks. The sink list, the token counter and
 * the stdout switches live in one LogState shared by the whole process. A LogCapture is a sink
 * that is registered for as long as the object lives.
 */
#include "platform/core/log.hpp"

#include <unistd.h>

#include <cstdio>
#include <utility>

#include "platform/core/utf8.hpp"

namespace fr::log {
namespace {

struct SinkEntry {
    int token;
    Sink sink;
};

struct LogState {
    std::vector<SinkEntry> sinks;
    int next_token = 1;
    bool stdout_enabled = true;
    // Asked once, when the state is first used; redirecting stdout later does not change whether
    // colours are written.
    bool stdout_is_tty = isatty(STDOUT_FILENO) == 1;
};

// Built on the first call, so code that logs during static initialisation finds it ready.
LogState& state() {
    static LogState s;
    return s;
}

// Gives the escape sequence for a colour name or "#rrggbb", or "" when neither form fits.
// "#ff8000" reads the pairs at 1, 3 and 5 as 255, 128 and 0 and gives "\x1b[38;2;255;128;0m".
std::string ansi_for(std::string_view color) {
    struct Named {
        std::string_view name;
        const char* code;
    };
    static constexpr Named table[] = {
        {"red", "31"},  {"green", "32"}, {"yellow", "33"}, {"blue", "34"}, {"magenta", "35"},
        {"cyan", "36"}, {"white", "37"}, {"grey", "90"},   {"gray", "90"}, {"orange", "38;5;208"},
    };
    for (const auto& n : table)
        if (n.name == color) return std::string("\x1b[") + n.code + "m";
    if (color.size() == 7 && color[0] == '#') {
        auto hex = [&](size_t i) { return std::stoi(std::string(color.substr(i, 2)), nullptr, 16); };
        try {
            // stoi throws on a pair that does not start as a number; the catch turns that into "no
            // colour", so a bad colour does not stop the line.
            return "\x1b[38;2;" + std::to_string(hex(1)) + ";" + std::to_string(hex(3)) + ";" +
                   std::to_string(hex(5)) + "m";
        } catch (...) {
            return {};
        }
    }
    return {};
}

void emit(Line line) {
    auto& s = state();
    // Texts from outside (replies, headers, file contents) reach log lines through many callers;
    // escaping here, once, keeps every line one printable line of valid UTF-8 whoever wrote it.
    if (needs_escape(line.text)) line.text = escape_for_log(line.text);
    if (s.stdout_enabled) {
        std::string out = format_line(line, s.stdout_is_tty);
        out += '\n';
        std::fwrite(out.data(), 1, out.size(), stdout);
        std::fflush(stdout);
    }
    // Copy the list first: a sink may add or remove sinks while it runs.
    auto sinks = s.sinks;
    // Sinks get the escaped text without prefix or colour codes, even when stdout is off. One
    // removed during this loop still receives this line; one added sees only later lines.
    for (auto& entry : sinks) entry.sink(line);
}

bool is_control(unsigned char c) {
    return c < 0x20 || c == 0x7F;
}

/// A line break directly followed by a tab is the log's own indented continuation (the consent
/// flow writes its status that way): it stays, since it cannot start a line of its own.
bool is_continuation(std::string_view text, size_t i) {
    return text[i] == '\n' && i + 1 < text.size() && text[i + 1] == '\t';
}

}  // namespace

// Must make the same checks in the same order as escape_for_log(): emit() skips the escaping when
// this returns false.
bool needs_escape(std::string_view text) {
    for (size_t i = 0; i < text.size();) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (is_continuation(text, i)) {
            i += 2;
            continue;
        }
        if (is_control(c)) return true;
        const size_t n = utf8::sequence_length(text.substr(i));
        if (n == 0) return true;
        i += n;
    }
    return false;
}

std::string escape_for_log(std::string_view text) {
    std::string out;
    out.reserve(text.size() + 8);
    for (size_t i = 0; i < text.size();) {
        const auto c = static_cast<unsigned char>(text[i]);
        // Tested before is_control(), which would otherwise escape both the line break and the
        // tab.
        if (is_continuation(text, i)) {
            out += "\n\t";
            i += 2;
            continue;
        }
        if (is_control(c)) {
            switch (c) {
                case '\n':
                    out += "\\n";
                    break;
                case '\r':
                    out += "\\r";
                    break;
                case '\t':
                    out += "\\t";
                    break;
                default: {
                    static constexpr char hex[] = "0123456789abcdef";
                    out += "\\u00";
                    out += hex[c >> 4];
                    out += hex[c & 0xF];
                }
            }
            ++i;
            continue;
        }
        const size_t n = utf8::sequence_length(text.substr(i));
        if (n == 0) {
            out += "\xEF\xBF\xBD";  // U+FFFD, the replacement character
            // Advances a single byte, so a valid character right after a broken one is kept.
            ++i;
            continue;
        }
        out.append(text.substr(i, n));
        i += n;
    }
    return out;
}

std::string format_line(const Line& line, bool ansi) {
    std::string out;
    const char* prefix = line.level == Level::warning ? "warning: "
                         : line.level == Level::error ? "error: "
                                                      : "";
    std::string color = ansi ? ansi_for(line.color) : std::string();
    // A warning or error whose colour is missing or unknown falls back to yellow or red; an info
    // line stays plain.
    if (ansi && color.empty() && line.level != Level::info)
        color = ansi_for(line.level == Level::warning ? "yellow" : "red");
    out += color;
    out += prefix;
    out += line.text;
    // An empty colour means no sequence was opened, so none is closed.
    if (!color.empty()) out += "\x1b[0m";
    return out;
}

void info(std::string_view text) {
    emit({Level::info, std::string(text), {}});
}
void warning(std::string_view text) {
    emit({Level::warning, std::string(text), {}});
}
void error(std::string_view text) {
    emit({Level::error, std::string(text), {}});
}
void colored(std::string_view text, std::string_view color) {
    emit({Level::info, std::string(text), std::string(color)});
}

int add_sink(Sink sink) {
    auto& s = state();
    // Tokens count upwards and are not handed out again, so removing an old one cannot hit a newer
    // sink.
    int token = s.next_token++;
    s.sinks.push_back({token, std::move(sink)});
    return token;
}

// A token that is not in the list is ignored.
void remove_sink(int token) {
    auto& sinks = state().sinks;
    for (auto it = sinks.begin(); it != sinks.end(); ++it) {
        if (it->token == token) {
            sinks.erase(it);
            return;
        }
    }
}

void set_stdout_enabled(bool enabled) {
    state().stdout_enabled = enabled;
}

LogCapture::LogCapture() {
    // The sink holds this object's address, so the capture must stay in place until its destructor
    // removes the sink.
    token_ = add_sink([this](const Line& line) { lines_.push_back(line); });
}

LogCapture::~LogCapture() {
    remove_sink(token_);
}

std::vector<std::string> LogCapture::texts() const {
    std::vector<std::string> out;
    out.reserve(lines_.size());
    for (const auto& l : lines_) out.push_back(l.text);
    return out;
}

// Searches each line's escaped text separately: a fragment spanning two log calls is not found.
bool LogCapture::contains(std::string_view fragment) const {
    for (const auto& l : lines_)
        if (l.text.find(fragment) != std::string::npos) return true;
    return false;
}

}  // namespace fr::log
