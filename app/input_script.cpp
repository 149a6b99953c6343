/*
 * Reads an input script from JSON and plays it into a World frame by frame. ScriptReader checks
 * the text and yields events sorted by time; the InputPlayer constructor breaks those into actions
 * on a heap ordered by frame, event and step; feed() then pops what is due and hands it to the
 * World's input. Taps on named objects and clicks find their target only when fed, and queue their
 * release at that moment. Reading problems travel as a thrown Bad up to parse_input_script(),
 * while playing problems come back as false with an error text.
 */
#include "app/input_script.hpp"

#include <algorithm>
#include <cmath>
#include <optional>

#include "platform/core/json_reader.hpp"
#include "platform/core/text_format.hpp"
#include "platform/core/type_registry.hpp"  // fr::Json, nearest_name
#include "platform/core/world.hpp"

#include "app/interface_rect.hpp"
#include "platform/view/camera.hpp"

namespace fr::app {
namespace {

// Also keeps the frame number small enough for the cast in frame_for_time(): 1e7 s is 600 million
// frames.
constexpr double k_max_seconds = 1e7;        // about 116 days of frames
constexpr double k_max_drag_seconds = 3600;  // moves are made frame by frame, never queued whole

// A name added here needs its own branch in read_event(), whose last else takes whatever is left
// as a drag. k_kind_list repeats the names for messages and has to be kept in step.
const std::vector<std::string> k_kinds = {"press", "move",      "release",  "tap",    "tap_object",
                                          "click", "key",       "key_down", "key_up", "axis",
                                          "drag",  "app_pause", "resize"};
const char* const k_kind_list =
    "press, move, release, tap, tap_object, click, key, key_down, key_up, axis, drag, app_pause, resize";
constexpr std::uint64_t k_max_screen_pixels = 16384;  // a side of the screen, in the start header or a resize

/// [width, height] in whole pixels from 1 to k_max_screen_pixels, or nullopt.
std::optional<Vec2> screen_size(const Json& v) {
    // Shared by the start header and by resize events; the callers turn nullopt into their own
    // message. A side written as 1920.0 or -1 is refused, because neither parses as an unsigned
    // integer.
    if (!v.is_array() || v.size() != 2) return std::nullopt;
    for (const Json& side : v)
        if (!side.is_number_unsigned() || side.get<std::uint64_t>() < 1 ||
            side.get<std::uint64_t>() > k_max_screen_pixels)
            return std::nullopt;
    return Vec2{static_cast<float>(v[0].get<std::uint64_t>()), static_cast<float>(v[1].get<std::uint64_t>())};
}
// read_start() spells these names out again in its error text, so a new member has to be added in
// both places.
const std::vector<std::string> k_start_members = {"seed", "scene", "screen", "safe_area", "frames", "prefs"};

/// The line where each element of the root's "events" list begins. The text is valid JSON (it was
/// parsed), so a walk that skips strings and counts brackets finds them.
std::vector<int> event_lines(std::string_view text) {
    std::vector<int> lines;
    int line = 1, depth = 0;
    bool in_events = false, want_element = false, last_key_events = false;
    std::size_t key_start = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '\n') {
            ++line;
            continue;
        }
        if (c == ' ' || c == '\t' || c == '\r') continue;
        // The first character of an element, of whatever type, marks its line. The test for ']'
        // keeps an empty list from yielding a line.
        if (in_events && depth == 2 && want_element && c != ']') {
            lines.push_back(line);
            want_element = false;
        }
        if (c == '"') {
            key_start = i + 1;
            // A backslash skips the character after it, so an escaped quote does not end the
            // string. The loop stops on the closing quote, and brackets or commas inside strings
            // are not counted.
            for (++i; i < text.size() && text[i] != '"'; ++i)
                if (text[i] == '\\') ++i;
            // Strings at depth 1 are the root's keys or plain string values, so when a '[' opens
            // there, the last one seen is its key. An "events" key nested deeper does not count.
            if (depth == 1) last_key_events = text.substr(key_start, i - key_start) == "events";
            continue;
        }
        if (c == '{' || c == '[') {
            ++depth;
            if (depth == 2 && c == '[' && last_key_events) {
                in_events = true;
                want_element = true;
            }
        } else if (c == '}' || c == ']') {
            // Tested before depth drops: at depth 2 this bracket closes the list itself, while one
            // that closes an element is met at depth 3 or more.
            if (depth == 2 && in_events) in_events = false;
            --depth;
        } else if (c == ',' && in_events && depth == 2) {
            want_element = true;
        }
    }
    return lines;
}

// Carries a finished message from deep inside ScriptReader to the catch in parse_input_script(),
// so the reading methods need no error returns.
struct Bad {
    std::string message;
};

// Reads one script and throws Bad at the first problem. label_ is a view, so its text must outlive
// the reader. index_ holds the event being worked on, and fail() puts it in the message.
class ScriptReader {
  public:
    ScriptReader(std::string_view label, Vec2 screen, bool header_screen_wins)
        : label_(label), screen_(screen), header_screen_wins_(header_screen_wins) {}

    InputScript read(const Json& root, const std::vector<int>& lines) {
        InputScript script;
        script.label = std::string(label_);
        if (!root.is_object()) file_fail("expected {\"events\": [ … ]}");
        for (auto it = root.begin(); it != root.end(); ++it)
            if (it.key() != "events" && it.key() != "start")
                file_fail("unknown member \"" + it.key() +
                          "\" (a script holds \"events\" and an optional \"start\")");
        // The start comes before the events because its screen may replace the caller's, and the
        // point check at the end measures against that one.
        if (auto start = root.find("start"); start != root.end()) {
            script.start = read_start(*start);
            if (header_screen_wins_ && script.start->screen) screen_ = *script.start->screen;
        }
        auto events = root.find("events");
        if (events == root.end() || !events->is_array()) file_fail("\"events\" must be a list of events");
        // Checked before the reserve below, so an oversized list is refused before memory is set
        // aside for it.
        if (events->size() > k_max_script_events)
            file_fail("holds " + std::to_string(events->size()) + " events, more than the " +
                      std::to_string(k_max_script_events) + " a script may hold");
        script.events.reserve(events->size());
        for (std::size_t i = 0; i < events->size(); ++i) {
            // The index is the place in the file and stays with the event through the sort, so
            // messages and the later look-up in the JSON still find the right element.
            script.events.push_back(read_event((*events)[i], static_cast<int>(i)));
            // The line numbers come from a separate walk over the text; an event without an entry
            // there keeps its default line.
            if (i < lines.size()) script.events.back().line = lines[i];
        }
        // Stable, so events with the same time keep their order in the file: a resize written
        // before a press at 0.5 s is still fed before it.
        std::stable_sort(script.events.begin(), script.events.end(),
                         [](const InputEvent& a, const InputEvent& b) { return a.at < b.at; });
        // Has to follow the sort, because a resize changes the limits for the events after it in
        // time, not for those after it in the file.
        check_points_on_screen(script.events, *events);
        return script;
    }

  private:
    [[noreturn]] void file_fail(const std::string& what) { throw Bad{std::string(label_) + ": " + what}; }
    // Set index_ before calling this, or the message names the event handled before.
    [[noreturn]] void fail(const std::string& what) {
        throw Bad{std::string(label_) + ": event " + std::to_string(index_) + ": " + what};
    }

    [[noreturn]] void start_fail(const std::string& what) {
        throw Bad{std::string(label_) + ": start: " + what};
    }

    // Every member is optional, and one that is absent leaves the ScriptStart default in place.
    // Unknown names are refused first, so a misspelt member is reported instead of being silently
    // ignored.
    ScriptStart read_start(const Json& v) {
        ScriptStart st;
        if (!v.is_object())
            start_fail("expected {\"seed\": …, \"prefs\": [ … ], …}, found " + describe_json(v));
        for (auto it = v.begin(); it != v.end(); ++it)
            if (std::find(k_start_members.begin(), k_start_members.end(), it.key()) ==
                k_start_members.end()) {
                std::string near = nearest_name(it.key(), k_start_members);
                start_fail("unknown member \"" + it.key() + "\"" +
                           (near.empty() ? "" : "; did you mean \"" + near + "\"?") +
                           " (start holds seed, scene, screen, safe_area, frames, prefs)");
            }
        if (auto s = v.find("seed"); s != v.end()) {
            // The full unsigned 64-bit range is accepted, while -1 and 42.0 are not, since they
            // parse as a signed and a floating number.
            if (!s->is_number_unsigned())
                start_fail("\"seed\" must be a whole number from 0 to 18446744073709551615, found " +
                           json_excerpt(*s));
            st.seed = s->get<std::uint64_t>();
        }
        if (auto s = v.find("scene"); s != v.end()) {
            if (!s->is_string() || s->get<std::string>().empty())
                start_fail("\"scene\" must be a scene name or file, found " + json_excerpt(*s));
            st.scene = s->get<std::string>();
        }
        if (auto s = v.find("screen"); s != v.end()) {
            st.screen = screen_size(*s);
            if (!st.screen)
                start_fail("\"screen\" must be [width, height] in whole pixels (1 to 16384), found " +
                           json_excerpt(*s));
        }
        if (auto s = v.find("safe_area"); s != v.end()) {
            bool good = s->is_array() && s->size() == 4;
            // good is part of the loop condition, so the first bad inset ends the loop, and no
            // element is read when the value is not a list of four.
            for (std::size_t i = 0; good && i < 4; ++i)
                good =
                    (*s)[i].is_number() && std::isfinite((*s)[i].get<double>()) && (*s)[i].get<double>() >= 0;
            if (!good)
                start_fail(
                    "\"safe_area\" must be [left, bottom, right, top] in pixels, each 0 or more, found " +
                    json_excerpt(*s));
            st.safe_area = ui::Insets{(*s)[0].get<float>(), (*s)[1].get<float>(), (*s)[2].get<float>(),
                                      (*s)[3].get<float>()};
        }
        if (auto s = v.find("frames"); s != v.end()) {
            if (!s->is_number_unsigned() || s->get<std::uint64_t>() > 100'000'000)
                start_fail("\"frames\" must be a whole number of frames from 0 to 100000000, found " +
                           json_excerpt(*s));
            st.frames = static_cast<long long>(s->get<std::uint64_t>());
        }
        if (auto s = v.find("prefs"); s != v.end()) {
            if (!s->is_array())
                start_fail("\"prefs\" must be a list of {\"key\", \"type\", \"value\"}, found " +
                           json_excerpt(*s));
            for (std::size_t i = 0; i < s->size(); ++i) st.prefs.push_back(read_pref((*s)[i], i));
        }
        return st;
    }

    PrefPreset read_pref(const Json& p, std::size_t i) {
        const std::string where = "prefs " + std::to_string(i) + ": ";
        // Exactly three members with these three names present leaves no room for an unknown one,
        // so no separate check for stray names is needed.
        if (!p.is_object() || p.size() != 3 || !p.contains("key") || !p.contains("type") ||
            !p.contains("value"))
            start_fail(where +
                       "expected {\"key\": …, \"type\": \"int\"|\"float\"|\"string\", \"value\": …}, found " +
                       json_excerpt(p));
        const Json& key = p["key"];
        const Json& type = p["type"];
        const Json& value = p["value"];
        if (!key.is_string() || key.get<std::string>().empty())
            start_fail(where + "\"key\" must be a preference name, found " + json_excerpt(key));
        PrefPreset preset;
        preset.key = key.get<std::string>();
        // A type that is not a string matches none of the three names and ends in the last branch,
        // which reports it.
        const std::string t = type.is_string() ? type.get<std::string>() : std::string();
        if (t == "int") {
            if (!value.is_number_integer() || value.get<long long>() < std::numeric_limits<int>::min() ||
                value.get<long long>() > std::numeric_limits<int>::max())
                start_fail(where + "\"" + preset.key + "\" is an int, found " + json_excerpt(value));
            preset.value = static_cast<int>(value.get<long long>());
        } else if (t == "float") {
            if (!value.is_number() || !std::isfinite(value.get<double>()))
                start_fail(where + "\"" + preset.key + "\" is a float, found " + json_excerpt(value));
            // A whole number is accepted here too: the value 2 with type "float" is stored as
            // 2.0f, because the type member decides and not the spelling of the number.
            preset.value = value.get<float>();
        } else if (t == "string") {
            if (!value.is_string())
                start_fail(where + "\"" + preset.key + "\" is a string, found " + json_excerpt(value));
            preset.value = value.get<std::string>();
        } else {
            start_fail(where + "\"type\" must be \"int\", \"float\" or \"string\", found " +
                       json_excerpt(type));
        }
        return preset;
    }

    InputEvent read_event(const Json& e, int index) {
        // Comes before the first check, so that every fail() below names this event.
        index_ = index;
        if (!e.is_object()) fail("expected {\"at\": seconds, KIND: …}, found " + describe_json(e));
        InputEvent ev;
        ev.index = index;
        std::string kind;
        // Finds the one member that names the kind, whatever its place in the object. A second
        // kind is an error, so {"at": 1, "press": [5, 5], "release": true} must be split into two
        // events.
        for (auto it = e.begin(); it != e.end(); ++it) {
            if (it.key() == "at") continue;
            if (std::find(k_kinds.begin(), k_kinds.end(), it.key()) == k_kinds.end()) {
                std::string near = nearest_name(it.key(), k_kinds);
                fail("unknown member \"" + it.key() + "\"" +
                     (near.empty() ? "" : "; did you mean \"" + near + "\"?") + " (kinds: " + k_kind_list +
                     ")");
            }
            if (!kind.empty())
                fail("one kind per event, found both \"" + kind + "\" and \"" + it.key() + "\"");
            kind = it.key();
        }
        auto at = e.find("at");
        if (at == e.end()) fail("missing \"at\" (seconds since the run began)");
        if (!at->is_number()) fail("\"at\" must be a number of seconds, found " + describe_json(*at));
        ev.at = at->get<double>();
        if (!std::isfinite(ev.at) || ev.at < 0 || ev.at > k_max_seconds)
            fail("\"at\" must be 0 or more seconds (at most " + format_number(k_max_seconds) + "), found " +
                 json_excerpt(*at));
        if (kind.empty()) fail(std::string("missing the event's kind (") + k_kind_list + ")");
        // kind was taken from the members of e, so this look-up finds it.
        const Json& v = e[kind];
        if (kind == "press") {
            ev.kind = InputKind::press;
            ev.point = point(v, "press");
        } else if (kind == "move") {
            ev.kind = InputKind::move;
            ev.point = point(v, "move");
        } else if (kind == "release") {
            ev.kind = InputKind::release;
            // false is refused as well: a release has no opposite form, and the button goes down
            // through press.
            if (!(v.is_boolean() && v.get<bool>()))
                fail("\"release\" must be true, found " + json_excerpt(v));
        } else if (kind == "tap") {
            ev.kind = InputKind::tap;
            ev.point = point(v, "tap");
        } else if (kind == "tap_object") {
            ev.kind = InputKind::tap_object;
            if (!v.is_string() || v.get<std::string>().empty())
                fail("\"tap_object\" must be an object's name, found " + json_excerpt(v));
            ev.name = v.get<std::string>();
        } else if (kind == "app_pause") {
            ev.kind = InputKind::app_pause;
            if (!v.is_boolean())
                fail("\"app_pause\" must be true (to the background) or false (back), found " +
                     json_excerpt(v));
            ev.paused = v.get<bool>();
        } else if (kind == "resize") {
            ev.kind = InputKind::resize;
            const auto size = screen_size(v);
            if (!size)
                fail(
                    "\"resize\" must be the new screen [width, height] in whole pixels (1 to 16384), found " +
                    json_excerpt(v));
            // The new size is kept in to, not in point; both check_points_on_screen() and the
            // InputPlayer constructor read it from there.
            ev.to = *size;
        } else if (kind == "click") {
            ev.kind = InputKind::click;
            if (!v.is_string() || v.get<std::string>().empty())
                fail("\"click\" must be an interface object's name, found " + json_excerpt(v));
            ev.name = v.get<std::string>();
        } else if (kind == "key" || kind == "key_down" || kind == "key_up") {
            ev.kind = kind == "key"        ? InputKind::key
                      : kind == "key_down" ? InputKind::key_down
                                           : InputKind::key_up;
            if (!v.is_string() || v.get<std::string>().empty())
                fail("\"" + kind + "\" must be a key name such as \"Escape\", found " + json_excerpt(v));
            ev.name = v.get<std::string>();
        } else if (kind == "axis") {
            ev.kind = InputKind::axis;
            if (!v.is_object() || v.empty())
                fail("\"axis\" must map axis names to values, e.g. {\"Horizontal Camera\": 0.5}");
            for (auto it = v.begin(); it != v.end(); ++it) {
                if (!it.value().is_number())
                    fail("axis \"" + it.key() + "\" must be a number, found " + describe_json(it.value()));
                double x = it.value().get<double>();
                // Written as a negated range test, so a value that compares false with everything
                // would be refused as well. Both ends are allowed.
                if (!(x >= -1 && x <= 1))
                    fail("axis \"" + it.key() + "\" must lie in -1..1, found " + json_excerpt(it.value()));
                // One event may set several axes. They stay separate pairs here, and the player
                // gives each its own step.
                ev.axes.emplace_back(it.key(), static_cast<float>(x));
            }
        } else {  // drag
            ev.kind = InputKind::drag;
            if (!v.is_object()) fail("\"drag\" must be {\"from\": [x, y], \"to\": [x, y], \"seconds\": s}");
            for (auto it = v.begin(); it != v.end(); ++it)
                if (it.key() != "from" && it.key() != "to" && it.key() != "seconds")
                    fail("drag: unknown member \"" + it.key() + "\" (drag takes from, to, seconds)");
            // Presence is settled before the reads below, which index a const Json and need the
            // key to exist.
            for (const char* m : {"from", "to", "seconds"})
                if (!v.contains(m)) fail(std::string("drag: missing \"") + m + "\"");
            ev.point = point(v["from"], "drag.from");
            ev.to = point(v["to"], "drag.to");
            const Json& s = v["seconds"];
            // Zero is allowed and still gives a press, one move and a release; see the move count
            // in the InputPlayer constructor.
            if (!s.is_number() || !std::isfinite(s.get<double>()) || s.get<double>() < 0 ||
                s.get<double>() > k_max_drag_seconds)
                fail("drag.seconds must be 0 to " + format_number(k_max_drag_seconds) + " seconds, found " +
                     json_excerpt(s));
            ev.seconds = s.get<double>();
        }
        return ev;
    }

    // Checks only the shape. Whether the point is on the screen cannot be told yet, because an
    // event read later may hold an earlier resize.
    Vec2 point(const Json& v, const std::string& what) {
        if (!v.is_array() || v.size() != 2 || !v[0].is_number() || !v[1].is_number())
            fail("\"" + what + "\" must be a screen point [x, y] in pixels, found " + json_excerpt(v));
        return {static_cast<float>(v[0].get<double>()), static_cast<float>(v[1].get<double>())};
    }

    /// Points must lie on the screen as it is when they are fed: the start's screen until a resize,
    /// then the resize's, in time order (the order the events are fed in).
    void check_points_on_screen(const std::vector<InputEvent>& sorted, const Json& events) {
        // A local copy that follows the resizes, so screen_ keeps the size the script starts with.
        Vec2 screen = screen_;
        for (const InputEvent& ev : sorted) {
            index_ = ev.index;
            // events is still in file order while the loop runs in time order, so the element is
            // found by the stored index and not by the loop position.
            const Json& e = events[static_cast<std::size_t>(ev.index)];
            switch (ev.kind) {
                case InputKind::press:
                    on_screen(e["press"], "press", screen);
                    break;
                case InputKind::move:
                    on_screen(e["move"], "move", screen);
                    break;
                case InputKind::tap:
                    on_screen(e["tap"], "tap", screen);
                    break;
                case InputKind::drag:
                    on_screen(e["drag"]["from"], "drag.from", screen);
                    on_screen(e["drag"]["to"], "drag.to", screen);
                    break;
                case InputKind::resize:
                    screen = ev.to;
                    break;
                // Keys, axes, releases and pauses carry no point. tap_object and click find theirs
                // during play and are checked against the screen then.
                default:
                    break;
            }
        }
    }

    void on_screen(const Json& v, const std::string& what, Vec2 screen) {
        // Reads the JSON numbers again as doubles, so the test is not affected by the rounding to
        // float in point(). The edges count as on the screen: at 800x600 the point [800, 600]
        // passes and [800.5, 10] fails.
        const double x = v[0].get<double>(), y = v[1].get<double>();
        if (!(x >= 0 && x <= screen.x && y >= 0 && y <= screen.y))
            fail("\"" + what + "\" point " + json_excerpt(v) + " lies off the " + format_number(screen.x) +
                 "x" + format_number(screen.y) + " screen");
    }

    std::string_view label_;
    Vec2 screen_;
    bool header_screen_wins_ = false;
    int index_ = 0;
};

}  // namespace

// Returns nullopt with error filled in, or the script with error left as it was. With
// header_screen_wins, a screen in the start header replaces the one passed in.
std::optional<InputScript> parse_input_script(std::string_view text, std::string_view label, Vec2 screen,
                                              std::string& error, bool header_screen_wins) {
    JsonRead parsed = parse_json_text(text, label);
    if (!parsed) {
        error = std::move(parsed.error);
        return std::nullopt;
    }
    try {
        // event_lines() relies on valid JSON, so it runs only after the parse above has succeeded.
        // Only Bad is caught here; other exceptions pass through.
        return ScriptReader(label, screen, header_screen_wins).read(parsed.value, event_lines(text));
    } catch (const Bad& b) {
        error = b.message;
        return std::nullopt;
    }
}

std::optional<InputScript> load_input_script(const std::string& path, Vec2 screen, std::string& error,
                                             bool header_screen_wins) {
    auto text = read_input_file(path, error, k_max_script_bytes);
    if (!text) return std::nullopt;
    // The path serves as the label, so the reader's messages begin with the file's name.
    return parse_input_script(*text, path, screen, error, header_screen_wins);
}

std::uint64_t frame_for_time(double seconds) {
    // At 0.5 s, 30 frames have started before, so the event goes to frame 31; at 0.01 s the
    // product 0.6 rounds up to 1 and gives frame 2. The small subtraction absorbs rounding: a
    // recorded (k - 1) / 60 that multiplies back to a hair above k - 1 would otherwise land one
    // frame late.
    double starts_before = std::ceil(seconds * 60.0 - 1e-6);  // whole frames that start before t
    // Negative times count as the start, frame 1; converting a negative double to an unsigned type
    // is undefined.
    if (starts_before < 0) starts_before = 0;
    return static_cast<std::uint64_t>(starts_before) + 1;
}

// ---------------------------------------------------------------- player

InputPlayer::InputPlayer(const InputScript& script) : label_(script.label) {
    // Every action is keyed (frame, event, step): the events in time order, the steps of one
    // event in the order it makes them. A drag is one entry that makes its next move when fed, so
    // an hour-long drag costs one entry, not 216,000.
    std::uint64_t event = 0;
    for (const InputEvent& e : script.events) {
        const std::uint64_t f = frame_for_time(e.at);
        // Queues one action for the current event. order is the place in the sorted list and
        // decides ties within a frame, while event and line are the place in the file and serve
        // messages.
        auto act = [&](std::uint64_t frame, std::uint64_t step, Op op, Vec2 p = {}, std::string name = {},
                       float value = 0) {
            Action a;
            a.frame = frame;
            a.order = event;
            a.step = step;
            a.op = op;
            a.point = p;
            a.name = std::move(name);
            a.value = value;
            a.event = e.index;
            a.line = e.line;
            push(std::move(a));
        };
        switch (e.kind) {
            case InputKind::press:
                act(f, 0, Op::press, e.point);
                break;
            case InputKind::move:
                act(f, 0, Op::move, e.point);
                break;
            case InputKind::release:
                act(f, 0, Op::release);
                break;
            case InputKind::tap:
                act(f, 0, Op::press, e.point);
                // The release waits for the next frame, so the game gets a frame with the button
                // held. A tap at 0.5 s presses in frame 31 and releases in frame 32.
                act(f + 1, 1, Op::release);
                break;
            case InputKind::tap_object:
                act(f, 0, Op::tap_object, {}, e.name);
                break;
            case InputKind::click:
                act(f, 0, Op::click, {}, e.name);
                break;
            case InputKind::app_pause:
                act(f, 0, Op::app_pause, {}, {}, e.paused ? 1.0f : 0.0f);
                break;
            case InputKind::resize:
                act(f, 0, Op::resize, e.to);
                break;
            case InputKind::key_down:
                act(f, 0, Op::key_down, {}, e.name);
                break;
            case InputKind::key_up:
                act(f, 0, Op::key_up, {}, e.name);
                break;
            case InputKind::key:
                act(f, 0, Op::key_down, {}, e.name);
                act(f + 1, 1, Op::key_up, {}, e.name);
                break;
            case InputKind::axis: {
                std::uint64_t step = 0;
                // The rising step keeps the axes of one event in their listed order; with equal
                // steps the heap could return them in another.
                for (const auto& [name, value] : e.axes) act(f, step++, Op::axis, {}, name, value);
                break;
            }
            case InputKind::drag: {
                // One move per frame, and at least one so that the drag reaches its end. A drag of
                // 0.05 s at 1.0 s gives n = 3: press in frame 61, moves in 62, 63 and 64, with the
                // release in 64 as well.
                const auto n = static_cast<std::uint64_t>(std::max(1LL, std::llround(e.seconds * 60.0)));
                act(f, 0, Op::press, e.point);
                Action move;
                move.frame = f + 1;
                move.order = event;
                // step doubles as the number of the move, counted from 1, and feed() raises it up
                // to moves.
                move.step = 1;
                move.op = Op::drag_move;
                move.point = e.point;
                move.to = e.to;
                move.moves = n;
                move.event = e.index;
                push(std::move(move));
                break;
            }
        }
        ++event;
    }
    // Orders from here on are free for releases queued during play, which therefore sort behind
    // the script's own actions in the same frame.
    next_order_ = event;
}

// The standard heap keeps its largest element in front, so comparing by "later" puts the earliest
// action there. With the same frame, order 2 step 0 is later than order 1 step 5.
bool InputPlayer::later(const Action& x, const Action& y) {
    if (x.frame != y.frame) return x.frame > y.frame;
    if (x.order != y.order) return x.order > y.order;
    return x.step > y.step;
}

void InputPlayer::push(Action a) {
    // A drag's last frame is that of its last move (the release comes with it).
    const std::uint64_t last = a.op == Op::drag_move ? a.frame + (a.moves - a.step) : a.frame;
    last_frame_ = std::max(last_frame_, last);
    queue_.push_back(std::move(a));
    std::push_heap(queue_.begin(), queue_.end(), later);
}

// The queue must not be empty. pop_heap moves the earliest action to the back, from where it can
// be taken without disturbing the rest of the heap.
InputPlayer::Action InputPlayer::pop() {
    std::pop_heap(queue_.begin(), queue_.end(), later);
    Action a = std::move(queue_.back());
    queue_.pop_back();
    return a;
}

bool InputPlayer::feed(World& world, std::uint64_t frame, std::string& error) {
    Input& in = world.input();
    // Takes overdue actions too, so a skipped frame number delays input but does not lose it. The
    // first failure returns at once: the failed action is already gone, and the rest stay queued.
    while (!queue_.empty() && queue_.front().frame <= frame) {
        // A copy of its own, not a reference into queue_, because handling it may push and so
        // reallocate the queue.
        Action a = pop();
        switch (a.op) {
            case Op::press:
                in.feed_press(a.point);
                break;
            case Op::move:
                in.feed_move(a.point);
                break;
            case Op::release:
                in.feed_release();
                break;
            case Op::key_down:
                in.feed_key_down(a.name);
                break;
            case Op::key_up:
                in.feed_key_up(a.name);
                break;
            case Op::axis:
                in.feed_axis(a.name, a.value);
                break;
            case Op::tap_object:
                // The target is looked up now and not when the script is read, since it may have
                // moved, appeared or gone since.
                if (!tap_object(world, a, error)) return false;
                break;
            case Op::click:
                if (!click(world, a, error)) return false;
                break;
            case Op::app_pause:
                world.set_application_paused(a.value != 0);
                break;
            case Op::resize:
                // What the window's pump does when its drawable changes size.
                world.input().set_screen_size(a.point);
                break;
            case Op::drag_move: {
                // Move i of n goes i/n of the way; the last lands on "to" and releases.
                const std::uint64_t i = a.step;
                const float t = static_cast<float>(i) / static_cast<float>(a.moves);
                // From x = 0 to x = 30 in three moves this feeds 10, 20 and 30. The last move uses
                // the end point itself, so float rounding cannot leave the drag short of it.
                in.feed_move(i == a.moves ? a.to : a.point + (a.to - a.point) * t);
                if (i == a.moves) {
                    in.feed_release();
                } else {
                    // Puts the same entry back for the next frame with the next move number. If
                    // feed() is behind, the loop takes it again straight away and makes the missed
                    // moves in order.
                    ++a.frame;
                    ++a.step;
                    push(std::move(a));
                }
                break;
            }
        }
    }
    return true;
}

std::string InputPlayer::event_where(const Action& a, std::string_view kind) const {
    // The reader's one form: "FILE: event N (line L): KIND "NAME": reason".
    return label_ + ": event " + std::to_string(a.event) +
           (a.line > 0 ? " (line " + std::to_string(a.line) + ")" : "") + ": " + std::string(kind) + " \"" +
           a.name + "\": ";
}

bool InputPlayer::tap_object(World& world, const Action& a, std::string& error) {
    const std::string where = event_where(a, "tap_object");
    SceneObject* o = world.find_object(a.name);
    if (!o) {
        error = where + "no active object of that name in the scene";
        return false;
    }
    view::Camera* cam = view::Camera::main(world);
    if (!cam) {
        error = where + "the scene has no running camera";
        return false;
    }
    // The object's own position is the target, not the middle of what is drawn. It is projected
    // with the camera as it stands when the action is fed.
    Vec3 s = cam->world_to_screen_point(o->transform().position());
    Vec2 screen = world.input().screen_size();
    // Tested before the bounds, since x and y say nothing useful about a point that is not in
    // front of the camera.
    if (s.z <= 0) {
        error = where + "the object is behind the main camera";
        return false;
    }
    // The same inclusive limits as for points written in the script, but against the input's
    // current size, so resizes fed earlier count.
    if (!(s.x >= 0 && s.x <= screen.x && s.y >= 0 && s.y <= screen.y)) {
        error = where + "the object is off the screen, at " + format_vec3(s.x, s.y, 0);
        return false;
    }
    world.input().feed_press({s.x, s.y});
    // Reached only once the press was fed, so a failed look-up leaves no stray release in the
    // queue.
    queue_release(a);
    return true;
}

void InputPlayer::queue_release(const Action& a) {
    Action release;
    // One frame after the press, like the release of a plain tap. The event and line are copied so
    // the action still points back to its source in the script.
    release.frame = a.frame + 1;
    release.order = next_order_++;  // after everything the script queued for that frame
    release.op = Op::release;
    release.event = a.event;
    release.line = a.line;
    push(std::move(release));
}

bool InputPlayer::click(World& world, const Action& a, std::string& error) {
    const std::string where = event_where(a, "click");
    const InterfaceRect r = interface_rect(world, a.name);
    // The rectangle is used only when no error came with it; the reason is appended to the event's
    // place in the script.
    if (!r.error.empty()) {
        error = where + r.error;
        return false;
    }
    const Vec2 centre = r.rect.center();
    const Vec2 screen = world.input().screen_size();
    // A control that is partly visible can still be refused: what counts is its centre, because
    // that is where the press goes.
    if (!(centre.x >= 0 && centre.x <= screen.x && centre.y >= 0 && centre.y <= screen.y)) {
        error = where + "its centre (" + format_number(centre.x) + ", " + format_number(centre.y) +
                ") lies off the " + format_number(screen.x) + "x" + format_number(screen.y) + " screen";
        return false;
    }
    // What a finger does: down at the centre, up there in the next frame.
    world.input().feed_press(centre);
    queue_release(a);
    return true;
}

}  // namespace fr::app
