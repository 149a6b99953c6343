#pragma once
// The trace: one line per engine event of a chosen kind, for testers and headless runs.
//
// Kinds: "audio", "haptics", "scene", "net", "tasks". Backends report what they did with
// trace::emit("audio", "play Fail_dialog"); when that kind is switched on, the line
// "[trace] audio play Fail_dialog" is logged (through fr::log, so tests capture it), prefixed with
// "[frame N t=S] " when a clock is installed. Nothing is printed for kinds that are off, and
// emit() costs one lookup then.

#include <functional>
#include <string>
#include <string_view>

namespace fr::trace {

void enable(std::string_view kind);
void disable_all();
bool enabled(std::string_view kind);
/// Logs "[trace] <kind> <text>" when the kind is on.
void emit(std::string_view kind, std::string_view text);
/// Installs a prefix source (frame number and game time); empty function to remove.
void set_clock(std::function<std::string()> prefix);

}  // namespace fr::trace
