/*
 * Turns a level number into text, sends it as a progression event and logs it. wake() stores the
 * component in a slot of the run, where the static instance() functions find it. The three sending
 * methods differ in the status they pass and in their log line.
 */
#include "services/analytics_lvl_data_sent_manager.hpp"

#include "platform/core/log.hpp"
#include "platform/core/run_context.hpp"
#include "platform/core/world.hpp"
#include "services/hv_analytics.hpp"

namespace fr::services {

// No padding or range check: 7 gives "Level_7" and -1 gives "Level_-1".
std::string Analytics_LVL_Data_sent_Manager::level_text(std::int32_t LVL) {
    return "Level_" + std::to_string(LVL);
}

namespace {
/// The run's published reporter.
struct ReporterInstance {
    Ref<Analytics_LVL_Data_sent_Manager> instance;
};
}  // namespace

// The result may be null and should be fetched anew for each use, since the reporter can be
// replaced or destroyed.
Analytics_LVL_Data_sent_Manager* Analytics_LVL_Data_sent_Manager::instance(RunContext& run) {
    return run.slot<ReporterInstance>().instance.get();
}

Analytics_LVL_Data_sent_Manager* Analytics_LVL_Data_sent_Manager::instance(World& world) {
    return instance(world.run());
}

void Analytics_LVL_Data_sent_Manager::wake() {
    // Overwrites whatever was there, so with two reporters the last to wake is the one found.
    world().run().slot<ReporterInstance>().instance = Ref<Analytics_LVL_Data_sent_Manager>(this);
}

void Analytics_LVL_Data_sent_Manager::Halvane_SentLevelStartData(std::int32_t LVL) {
    const std::string level = level_text(LVL);
    HVAnalytics::NewProgressionEvent(this->world().run(), LevelStatus::Start, level, "", -1);
    log::info("Halvane Data String Start : " + level);
}

void Analytics_LVL_Data_sent_Manager::Halvane_SentLevelCompleteData(std::int32_t LVL) {
    const std::string level = level_text(LVL);
    HVAnalytics::NewProgressionEvent(this->world().run(), LevelStatus::Complete, level, "", -1);
    log::info("Halvane Data String Complete :" + level);
}

void Analytics_LVL_Data_sent_Manager::Halvane_SentLevelFailData(std::int32_t LVL) {
    const std::string level = level_text(LVL);
    HVAnalytics::NewProgressionEvent(this->world().run(), LevelStatus::Fail, level, "", -1);
    log::info("Halvane Data String Fail :" + level);
}

void Analytics_LVL_Data_sent_Manager::describe(TypeInfo<Analytics_LVL_Data_sent_Manager>& t) {
    // The strings are the names that level data calls by, so renaming a method must leave its
    // string unchanged.
    t.call("Halvane_SentLevelStartData", &Analytics_LVL_Data_sent_Manager::Halvane_SentLevelStartData);
    t.call("Halvane_SentLevelCompleteData", &Analytics_LVL_Data_sent_Manager::Halvane_SentLevelCompleteData);
    t.call("Halvane_SentLevelFailData", &Analytics_LVL_Data_sent_Manager::Halvane_SentLevelFailData);
}

}  // namespace fr::services
