#pragma once
// Analytics_LVL_Data_sent_Manager: the game's level reporter. The level controller calls it when
// an attempt starts, is won and is lost; it turns each call into one progression event of the
// publisher's analytics hub (HVAnalytics), which every analytics module receives (the analytics
// SDK adapter, the tracking-API client).
//
// Reaching it: the component publishes itself as its run's one instance (a Ref kept in the run
// context, so a later run never sees an earlier run's reporter) when it wakes, replacing any
// earlier one; it never clears it, so once its object is destroyed the Ref reads as absent until
// a new reporter wakes. Callers test for presence and skip the call otherwise:
//
//     if (auto* r = fr::services::Analytics_LVL_Data_sent_Manager::instance(world()))
//         r->Halvane_SentLevelStartData(prefs().get_int("_DISPLAY_LEVEL_NUMBER") + 1);
//
// Operations (LVL is the level number to report, the stored display number + 1):
//   Halvane_SentLevelStartData(LVL)    Start    then logs "Halvane Data String Start : Level_<LVL>"
//   Halvane_SentLevelCompleteData(LVL) Complete then logs "Halvane Data String Complete :Level_<LVL>"
//   Halvane_SentLevelFailData(LVL)     Fail     then logs "Halvane Data String Fail :Level_<LVL>"
// Each sends the level text "Level_" + LVL in decimal, an empty sub-level and the score −1 (no
// score), then writes its line to the plain log (whatever the SDK's debug settings say). The
// operations are also callable from level data. No failure path: with no analytics module
// subscribed the event simply reaches nobody. Main thread only.

#include <cstdint>
#include <string>

#include "platform/core/component.hpp"
#include "platform/core/ref.hpp"
#include "platform/core/type_info.hpp"

namespace fr {
class RunContext;
class World;
}  // namespace fr

namespace fr::services {

class Analytics_LVL_Data_sent_Manager : public Component {
  public:
    /// The run's most recently woken reporter; nullptr when none woke or its object is destroyed.
    static Analytics_LVL_Data_sent_Manager* instance(RunContext& run);
    static Analytics_LVL_Data_sent_Manager* instance(World& world);

    void Halvane_SentLevelStartData(std::int32_t LVL);
    void Halvane_SentLevelCompleteData(std::int32_t LVL);
    void Halvane_SentLevelFailData(std::int32_t LVL);

    /// "Level_" + LVL in decimal digits.
    static std::string level_text(std::int32_t LVL);

    void wake() override;

    static void describe(TypeInfo<Analytics_LVL_Data_sent_Manager>& t);
};

}  // namespace fr::services
