#include "platform/core/log.hpp"

#include <unistd.h>

#include <cstdio>
#include <utility>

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
    bool stdout_is_tty = isatty(STDOUT_FILENO) == 1;
};

LogState& state() {
    static LogState s;
    return s;
}

std::string ansi_for(std::string_view color) {
    struct Named {
        std::string_view name;
        const char* code;
    };
    static constexpr Named table[] = {
        {"red", "31"},  {"green", "32"},   {"yellow", "33"}, {"blue", "34"},
        {"magenta", "35"}, {"cyan", "36"}, {"white", "37"},  {"grey", "90"},
        {"gray", "90"},  {"orange", "38;5;208"},
    };
    for (const auto& n : table)
        if (n.name == color) return std::string("\x1b[") + n.code + "m";
    if (color.size() == 7 && color[0] == '#') {
        auto hex = [&](size_t i) { return std::stoi(std::string(color.substr(i, 2)), nullptr, 16); };
        try {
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
    if (s.stdout_enabled) {
        std::string out = format_line(line, s.stdout_is_tty);
        out += '\n';
        std::fwrite(out.data(), 1, out.size(), stdout);
        std::fflush(stdout);
    }
    // Copy the list first: a sink may add or remove sinks while it runs.
    auto sinks = s.sinks;
    for (auto& entry : sinks) entry.sink(line);
}

}  // namespace

std::string format_line(const Line& line, bool ansi) {
    std::string out;
    const char* prefix = line.level == Level::warning ? "warning: " : line.level == Level::error ? "error: " : "";
    std::string color = ansi ? ansi_for(line.color) : std::string();
    if (ansi && color.empty() && line.level != Level::info)
        color = ansi_for(line.level == Level::warning ? "yellow" : "red");
    out += color;
    out += prefix;
    out += line.text;
    if (!color.empty()) out += "\x1b[0m";
    return out;
}

void info(std::string_view text) { emit({Level::info, std::string(text), {}}); }
void warning(std::string_view text) { emit({Level::warning, std::string(text), {}}); }
void error(std::string_view text) { emit({Level::error, std::string(text), {}}); }
void colored(std::string_view text, std::string_view color) {
    emit({Level::info, std::string(text), std::string(color)});
}

int add_sink(Sink sink) {
    auto& s = state();
    int token = s.next_token++;
    s.sinks.push_back({token, std::move(sink)});
    return token;
}

void remove_sink(int token) {
    auto& sinks = state().sinks;
    for (auto it = sinks.begin(); it != sinks.end(); ++it) {
        if (it->token == token) {
            sinks.erase(it);
            return;
        }
    }
}

void set_stdout_enabled(bool enabled) { state().stdout_enabled = enabled; }

LogCapture::LogCapture() {
    token_ = add_sink([this](const Line& line) { lines_.push_back(line); });
}

LogCapture::~LogCapture() { remove_sink(token_); }

std::vector<std::string> LogCapture::texts() const {
    std::vector<std::string> out;
    out.reserve(lines_.size());
    for (const auto& l : lines_) out.push_back(l.text);
    return out;
}

bool LogCapture::contains(std::string_view fragment) const {
    for (const auto& l : lines_)
        if (l.text.find(fragment) != std::string::npos) return true;
    return false;
}

}  // namespace fr::log
