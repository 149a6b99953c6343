#pragma once
// Level reporting: how the level controller reports the start, completion and failure of a level
// to the publisher's level reporter (Analytics_LVL_Data_sent_Manager in services/), which then
// sends them as progression events.
//
// Game_Manager calls report_level_start / report_level_complete / report_level_fail with its world
// and the display level number (stored "_DISPLAY_LEVEL_NUMBER" + 1). Each call goes to the
// LevelReporter in use in the world's run; the reporter's operations carry the services
// reporter's own names.
//
// Who is in use: by default an adapter that forwards each call to the run's services reporter,
// Analytics_LVL_Data_sent_Manager::instance(run), when that instance is present, and skips the
// call when it is absent — so any scene plays without it; the first skipped report of a run logs
// one warning, so the missing reporter is never silent. Tests and tools may install their own
// reporter in a run with ScopedLevelReporter instead; the installed reporter is not owned. Both
// belong to the run (RunContext slots), so a second run starts with the adapter and a fresh
// warning. Main thread only.

namespace fr {
class RunContext;
class World;
}  // namespace fr

namespace fr::game {

class LevelReporter {
  public:
    virtual ~LevelReporter() = default;
    virtual void Halvane_SentLevelStartData(int LVL) = 0;
    virtual void Halvane_SentLevelCompleteData(int LVL) = 0;
    virtual void Halvane_SentLevelFailData(int LVL) = 0;
};

/// The reporter in use in `run`: the installed one, else the services adapter.
LevelReporter& level_reporter(RunContext& run);
/// Installs a reporter in `run` (nullptr: the services adapter again); returns the one installed
/// before.
LevelReporter* set_level_reporter(RunContext& run, LevelReporter* reporter);

void report_level_start(World& world, int LVL);
void report_level_complete(World& world, int LVL);
void report_level_fail(World& world, int LVL);

/// Installs a reporter in a run for the lifetime of this object.
class ScopedLevelReporter {
  public:
    ScopedLevelReporter(RunContext& run, LevelReporter& reporter)
        : run_(run), previous_(set_level_reporter(run, &reporter)) {}
    ~ScopedLevelReporter() { set_level_reporter(run_, previous_); }
    ScopedLevelReporter(const ScopedLevelReporter&) = delete;
    ScopedLevelReporter& operator=(const ScopedLevelReporter&) = delete;

  private:
    RunContext& run_;
    LevelReporter* previous_;
};

}  // namespace fr::game
