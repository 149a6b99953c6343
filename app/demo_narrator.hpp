#pragma once
// DemoNarrator: the demo scene's storyteller, so a headless demo prints what happens.
//
// It rolls its Subject (a scene object, the fruit) along the x axis at Speed metres per second,
// turning it as a ball of Radius metres would roll, and logs:
//   at start      "Demo: <Subject> starts rolling at (x, y, z)"
//   every Report_Every seconds (a delayed step)
//                 "Demo: second <n>: <Subject> at (x, y, z), taps so far: <n>"
//   on a press    "Demo: tap at (x, y) hits <Subject>, which turns around" when the press lands
//                 within Hit_Radius pixels of the subject's screen point through the main camera,
//                 else "Demo: tap at (x, y) misses <Subject>"
//   on a drag     "Demo: drag released at (x, y) after <s> s"
//   at the edge   "Demo: <Subject> bounces at the edge" (|x| reaches Half_Width)
//   on the back key (Escape)  "Demo: back key, the demo ends" and asks the app to quit
// A placeholder until the game's own scenes replace the demo; keep it small.

#include "platform/core/component.hpp"
#include "platform/core/type_info.hpp"

namespace fr::app {

class DemoNarrator : public Component {
  public:
    // Level data
    Ref<SceneObject> Subject;
    float Speed = 1.5f;
    float Radius = 0.5f;
    float Half_Width = 4.0f;
    float Report_Every = 1.0f;
    float Hit_Radius = 60.0f;

    static void describe(TypeInfo<DemoNarrator>& t);

    void start() override;
    void update() override;

  private:
    Task Narrate();
    bool hits_subject(Vec2 screen) const;
    int taps_ = 0;
    int seconds_ = 0;
    int held_frames_ = 0;
    float direction_ = 1.0f;
};

void register_demo_types(TypeRegistry& registry);

}  // namespace fr::app
