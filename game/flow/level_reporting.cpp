#include "game/flow/level_reporting.hpp"

#include "platform/core/log.hpp"
#include "services/analytics_lvl_data_sent_manager.hpp"

namespace fr::game {

namespace {
/// Forwards to the services' level reporter when its instance is present (tested per call).
class ServicesReporter : public LevelReporter {
    using Reporter = services::Analytics_LVL_Data_sent_Manager;

  public:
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
        Reporter* r = Reporter::instance();
        if (!r && !warned_) {
            warned_ = true;
            log::warning(
                "No level report is sent: the scene has no Analytics_LVL_Data_sent_Manager (level "
                "starts, wins and failures are dropped)");
        }
        return r;
    }
    bool warned_ = false;
};

LevelReporter* default_reporter() {
    static ServicesReporter reporter;
    return &reporter;
}

LevelReporter*& installed() {
    static LevelReporter* r = nullptr;
    return r;
}
}  // namespace

LevelReporter* level_reporter() {
    return installed() ? installed() : default_reporter();
}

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
