#pragma once
// Level reporting: how the level controller reports the start, completion and failure of a level
// to the publisher's level reporter (Analytics_LVL_Data_sent_Manager in services/), which then
// sends them as progression events.
//
// Game_Manager calls report_level_start / report_level_complete / report_level_fail with the
// display level number (stored "_DISPLAY_LEVEL_NUMBER" + 1). Each call goes to the LevelReporter
// in use; the reporter's operations carry the services reporter's own names.
//
// Who is in use: by default an adapter that forwards each call to the services' reporter,
// Analytics_LVL_Data_sent_Manager::instance(), when that instance is present, and skips the call
// when it is absent — so any scene plays without it; the first skipped report of a run logs one
// warning, so the missing reporter is never silent. Tests and tools may
// install their own reporter with ScopedLevelReporter instead; the installed reporter is not
// owned. Main thread only.

namespace fr::game {

class LevelReporter {
  public:
    virtual ~LevelReporter() = default;
    virtual void Halvane_SentLevelStartData(int LVL) = 0;
    virtual void Halvane_SentLevelCompleteData(int LVL) = 0;
    virtual void Halvane_SentLevelFailData(int LVL) = 0;
};

/// The reporter in use: the installed one, else the services adapter (never nullptr).
LevelReporter* level_reporter();
/// Installs a reporter (nullptr: the services adapter again); returns the one installed before.
LevelReporter* set_level_reporter(LevelReporter* reporter);

void report_level_start(int LVL);
void report_level_complete(int LVL);
void report_level_fail(int LVL);

/// Installs a reporter for the lifetime of this object.
class ScopedLevelReporter {
  public:
    explicit ScopedLevelReporter(LevelReporter& reporter) : previous_(set_level_reporter(&reporter)) {}
    ~ScopedLevelReporter() { set_level_reporter(previous_); }
    ScopedLevelReporter(const ScopedLevelReporter&) = delete;
    ScopedLevelReporter& operator=(const ScopedLevelReporter&) = delete;

  private:
    LevelReporter* previous_;
};

}  // namespace fr::game
