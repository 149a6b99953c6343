/*
 * Keeps the switched-on kinds and the optional clock in one function-local static, built on first
 * use. emit() returns before building a line when its kind is off.
 */
#include "platform/core/trace.hpp"

#include <set>

#include "platform/core/log.hpp"

namespace fr::trace {
namespace {
struct State {
    // The transparent std::less<> lets count() look up a string_view without building a
    // std::string.
    std::set<std::string, std::less<>> kinds;
    std::function<std::string()> clock;
};
State& state() {
    static State s;
    return s;
}
}  // namespace

void enable(std::string_view kind) {
    state().kinds.emplace(kind);
}
void disable_all() {
    state().kinds.clear();
}
bool enabled(std::string_view kind) {
    return state().kinds.count(kind) > 0;
}

void emit(std::string_view kind, std::string_view text) {
    auto& s = state();
    if (s.kinds.empty() || !s.kinds.count(kind)) return;
    std::string line = s.clock ? s.clock() : std::string();
    line += "[trace] ";
    line += kind;
    line += ' ';
    line += text;
    log::info(line);
}

void set_clock(std::function<std::string()> prefix) {
    state().clock = std::move(prefix);
}

}  // namespace fr::trace
