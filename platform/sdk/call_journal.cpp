#include "platform/sdk/call_journal.hpp"

#include "platform/core/trace.hpp"

namespace fr::sdk {

void CallJournal::add(std::string line) {
    // Traced first, because the next step moves the text away.
    trace::emit("sdk", sdk_ + " " + line);
    lines_.push_back(std::move(line));
}

std::size_t CallJournal::count(std::string_view line) const {
    std::size_t n = 0;
    for (const auto& l : lines_) {
        // "initialize" matches "initialize x" but not "initialized".
        if (l == line ||
            (l.size() > line.size() && l.compare(0, line.size(), line) == 0 && l[line.size()] == ' '))
            ++n;
    }
    return n;
}

}  // namespace fr::sdk
