#include "game/flow/level_reporting.hpp"

namespace fr::game {

namespace {
// The default reporter: none yet. Once services/ provides Analytics_LVL_Data_sent_Manager, an
// adapter here forwards to its Instance when present (a presence test per call).
LevelReporter* default_reporter() { return nullptr; }

LevelReporter*& installed() {
    static LevelReporter* r = nullptr;
    return r;
}
}  // namespace

LevelReporter* level_reporter() { return installed() ? installed() : default_reporter(); }

LevelReporter* set_level_reporter(LevelReporter* reporter) {
    LevelReporter* previous = installed();
    installed() = reporter;
    return previous;
}

void report_level_start(int LVL) {
    if (LevelReporter* r = level_reporter()) r->Halvane_SentLevelStartData(LVL);
}

void report_level_complete(int LVL) {
    if (LevelReporter* r = level_reporter()) r->Halvane_SentLevelCompleteData(LVL);
}

void report_level_fail(int LVL) {
    if (LevelReporter* r = level_reporter()) r->Halvane_SentLevelFailData(LVL);
}

}  // namespace fr::game
