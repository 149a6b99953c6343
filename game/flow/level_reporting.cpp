#include "game/flow/level_reporting.hpp"

#include "platform/core/log.hpp"
#include "platform/core/run_context.hpp"
#include "platform/core/world.hpp"
#include "services/analytics_lvl_data_sent_manager.hpp"

namespace fr::game {

namespace {
/// Forwards to the services' level reporter when its instance is present (tested per call).
class ServicesReporter : public LevelReporter {
    using Reporter = services::Analytics_LVL_Data_sent_Manager;

  public:
    explicit ServicesReporter(RunContext& run) : run_(run) {}

    void Halvane_SentLevelStartData(int LVL) override {
        if (Reporter* r = present()) r->Halvane_SentLevelStartData(LVL);
    }
    void Halvane_SentLevelCompleteData(int LVL) override {
        if (Reporter* r = present()) r->Halvane_SentLevelCompleteData(LVL);
    }
    void Halvane_SentLevelFailData(int LVL) override {
        if (Reporter* r = present()) r->Halvane_SentLevelFailData(LVL);
    }

  private:
    // A scene without the reporter still plays, but its level events go nowhere: say so once per
    // run, at the first report, so a level designer who forgot it sees why the publisher got nothing.
    Reporter* present() {
        Reporter* r = Reporter::instance(run_);
        if (!r && !warned_) {
            warned_ = true;
            log::warning(
                "No level report is sent: the scene has no Analytics_LVL_Data_sent_Manager (level "
                "starts, wins and failures are dropped)");
        }
        return r;
    }
    RunContext& run_;
    bool warned_ = false;
};

/// What a run keeps of level reporting: the installed reporter and the services adapter.
struct LevelReporting {
    explicit LevelReporting(RunContext& run) : services(run) {}
    LevelReporter* installed = nullptr;
    ServicesReporter services;
};
}  // namespace

LevelReporter& level_reporter(RunContext& run) {
    LevelReporting& r = run.slot<LevelReporting>();
    return r.installed ? *r.installed : r.services;
}

LevelReporter* set_level_reporter(RunContext& run, LevelReporter* reporter) {
    LevelReporting& r = run.slot<LevelReporting>();
    LevelReporter* previous = r.installed;
    r.installed = reporter;
    return previous;
}

void report_level_start(World& world, int LVL) {
    level_reporter(world.run()).Halvane_SentLevelStartData(LVL);
}

void report_level_complete(World& world, int LVL) {
    level_reporter(world.run()).Halvane_SentLevelCompleteData(LVL);
}

void report_level_fail(World& world, int LVL) {
    level_reporter(world.run()).Halvane_SentLevelFailData(LVL);
}

}  // namespace fr::game
