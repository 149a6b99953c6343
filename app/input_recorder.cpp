/*
 * Turns live play into a script that can be replayed. The constructor hooks two observers on the
 * World, and their callbacks append entries to fed_ in arrival order, stamped with the frame about
 * to run; note_screen() adds size changes to the same list. script() later turns that list into
 * JSON with a start header, and recording_text() lays the JSON out as text. The World must outlive
 * the recorder, because the destructor unhooks the observers through it.
 */
#include "app/input_recorder.hpp"

#include <algorithm>

#include "platform/core/world.hpp"

namespace fr::app {
namespace {

// The type name goes beside the value because the reader picks int, float or string by it, not by
// how the number looks.
Json pref_json(const PrefEntry& e) {
    Json value;
    switch (e.type()) {
        case PrefType::integer:
            value = std::get<int>(e.value);
            break;
        case PrefType::floating:
            value = std::get<float>(e.value);
            break;
        case PrefType::string:
            value = std::get<std::string>(e.value);
            break;
    }
    return {{"key", e.key}, {"type", std::string(type_name(e.type()))}, {"value", value}};
}

Json point_json(Vec2 p) {
    return Json::array({p.x, p.y});
}

}  // namespace

InputRecorder::InputRecorder(World& world) : world_(world) {
    // Both callbacks capture this, so they must be gone before the recorder is; the destructor
    // clears them with nullptr.
    world_.input().set_feed_observer([this](const FedInput& in) { heard(in); });
    world_.set_pause_observer([this](bool paused) { heard_pause(paused); });
}

InputRecorder::~InputRecorder() {
    world_.input().set_feed_observer(nullptr);
    world_.set_pause_observer(nullptr);
}

void InputRecorder::heard_pause(bool paused) {
    Fed f;
    f.frame = world_.time().frame_count() + 1;
    f.what = What::app_pause;
    f.value = paused ? 1.0f : 0.0f;
    fed_.push_back(std::move(f));
}

void InputRecorder::note_screen() {
    const Vec2 now = world_.input().screen_size();
    if (!screen_) {
        screen_ = now;
        return;
    }
    if (*screen_ == now) return;
    screen_ = now;
    Fed f;
    f.frame = world_.time().frame_count() + 1;
    f.what = What::resize;
    f.point = now;
    // Only the last size of a frame with nothing fed in between matters to the game.
    if (!fed_.empty() && fed_.back().what == What::resize && fed_.back().frame == f.frame) {
        // Two sizes in a row for frame 5 leave one resize. With a press between them both stay,
        // because the press was made on the first size.
        fed_.back() = f;
        return;
    }
    fed_.push_back(f);
}

void InputRecorder::heard(const FedInput& in) {
    note_screen();  // a resize the pump made before this feed comes before it
    Fed f;
    f.frame = world_.time().frame_count() + 1;  // the frame that latches it
    switch (in.kind) {
        case FedInput::Kind::press:
            f.what = What::press;
            break;
        case FedInput::Kind::move:
            f.what = What::move;
            break;
        case FedInput::Kind::release:
            f.what = What::release;
            break;
        case FedInput::Kind::key_down:
            f.what = What::key_down;
            break;
        case FedInput::Kind::key_up:
            f.what = What::key_up;
            break;
        case FedInput::Kind::axis:
            f.what = What::axis;
            break;
    }
    const Vec2 screen = world_.input().screen_size();
    // The script reader refuses points off the screen, so they are pulled to the edge: on a screen
    // 800 wide, x = 812 becomes 800.
    f.point = {std::clamp(in.position.x, 0.0f, screen.x), std::clamp(in.position.y, 0.0f, screen.y)};
    f.name = std::string(in.name);
    f.value = in.value;
    // The input keeps only the last position fed for a frame.
    if (f.what == What::move && !fed_.empty() && fed_.back().what == What::move &&
        fed_.back().frame == f.frame) {
        // Only a move directly behind another one is replaced; a press between two moves keeps
        // both, so the path before and after it survives.
        fed_.back() = std::move(f);
        return;
    }
    fed_.push_back(std::move(f));
}

Json InputRecorder::script(const RecordingStart& start, std::uint64_t frames) const {
    Json prefs = Json::array();
    for (const PrefEntry& e : start.prefs) prefs.push_back(pref_json(e));
    // The screen is cast to whole numbers because the reader accepts nothing else there. The
    // insets go out as left, bottom, right, top, the order the reader takes them in.
    Json header = {{"seed", start.seed},
                   {"scene", start.scene},
                   {"screen", Json::array({static_cast<std::uint64_t>(start.screen.x),
                                           static_cast<std::uint64_t>(start.screen.y)})},
                   {"safe_area", Json::array({start.safe_area.left, start.safe_area.bottom,
                                              start.safe_area.right, start.safe_area.top})},
                   {"frames", frames},
                   {"prefs", std::move(prefs)}};
    Json events = Json::array();
    for (const Fed& f : fed_) {
        if (f.frame > frames) break;  // fed as the window closed: no frame latched it
        // Frame k starts at (k − 1)/60 s; the replay feeds an event at that time before frame k.
        Json e = {{"at", static_cast<double>(f.frame - 1) / 60.0}};
        switch (f.what) {
            case What::press:
                e["press"] = point_json(f.point);
                break;
            case What::move:
                e["move"] = point_json(f.point);
                break;
            case What::release:
                e["release"] = true;
                break;
            case What::key_down:
                e["key_down"] = f.name;
                break;
            case What::key_up:
                e["key_up"] = f.name;
                break;
            case What::axis:
                e["axis"] = {{f.name, f.value}};
                break;
            case What::app_pause:
                e["app_pause"] = f.value != 0;
                break;
            case What::resize:
                e["resize"] = Json::array(
                    {static_cast<std::uint64_t>(f.point.x), static_cast<std::uint64_t>(f.point.y)});
                break;
        }
        events.push_back(std::move(e));
    }
    return {{"start", std::move(header)}, {"events", std::move(events)}};
}

// Needs both members that script() builds. dump() without an indent stays on one line, so each
// event gets a line of its own; an empty list ends in []}.
std::string recording_text(const Json& script) {
    std::string text = "{\"start\": " + script["start"].dump() + ",\n \"events\": [";
    const Json& events = script["events"];
    for (std::size_t i = 0; i < events.size(); ++i) text += (i ? ",\n  " : "\n  ") + events[i].dump();
    text += events.empty() ? "]}\n" : "\n]}\n";
    return text;
}

}  // namespace fr::app
