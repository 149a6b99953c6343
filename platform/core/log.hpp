#pragma once
// The debug log: plain, warning, error and coloured lines.
//
// Every line goes to the installed sinks in order. The default sink prints to stdout; warnings are
// prefixed "warning: " and errors "error: ". Colour (ANSI escapes) is used only when stdout is a
// terminal, so captured output and headless reports stay plain text. Tests install a LogCapture to
// read the lines back. Single-threaded, like the rest of the engine.

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace fr::log {

enum class Level { info, warning, error };

/// One logged line: its level, its text without prefix, and an optional colour name or "#rrggbb".
struct Line {
    Level level = Level::info;
    std::string text;
    std::string color;  // empty = default colour
};

void info(std::string_view text);
void warning(std::string_view text);
void error(std::string_view text);
/// A line drawn in a colour on a terminal ("red", "green", "yellow", "cyan", … or "#rrggbb").
void colored(std::string_view text, std::string_view color);

using Sink = std::function<void(const Line&)>;
/// Adds a sink; returns a token for remove_sink. Sinks run in the order they were added.
int add_sink(Sink sink);
void remove_sink(int token);
/// Turns the default stdout sink on or off (tests that capture lines may silence it).
void set_stdout_enabled(bool enabled);

/// True when `text` holds a control character or is not valid UTF-8.
bool needs_escape(std::string_view text);
/// `text` as printable, valid UTF-8: line breaks and tabs as \n, \r, \t, other control characters
/// as \u00XX, each byte of an invalid UTF-8 sequence as U+FFFD. Only a line break followed by a tab
/// stays (an indented continuation of the same line). Every logged line passes through it, so a text
/// from outside (a reply, a header, a file's contents) can never start a log line of its own.
std::string escape_for_log(std::string_view text);

/// The stdout form of a line: "warning: " / "error: " prefixes, colour only when `ansi` is set.
std::string format_line(const Line& line, bool ansi);

/// Records every line while alive; the test-side view of the log.
class LogCapture {
  public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    const std::vector<Line>& lines() const { return lines_; }
    /// The texts only, in order.
    std::vector<std::string> texts() const;
    bool contains(std::string_view fragment) const;
    void clear() { lines_.clear(); }

  private:
    std::vector<Line> lines_;
    int token_ = 0;
};

}  // namespace fr::log
