// WeakHandle: the Ref that callbacks capture reads as absent once its component is gone, in
// every copy, and only after the end of the frame that destroyed it.

#include <gtest/gtest.h>

#include <functional>

#include "platform/core/component.hpp"
#include "platform/core/ref.hpp"
#include "platform/core/scene_object.hpp"
#include "platform/core/world.hpp"

using namespace fr;

namespace {

struct Answerer : Component {
    int answers = 0;
};

TEST(WeakHandle, CopiesInCallbacksSeeTheComponentUntilItsDestructionTakesEffect) {
    World w;
    auto& a = w.create_object("a").add_component<Answerer>();
    const WeakHandle<Answerer> self(&a);
    std::function<void()> reply = [self] {
        if (Answerer* target = self.get()) ++target->answers;
    };
    std::function<void()> copy = reply;
    reply();
    EXPECT_EQ(a.answers, 1);

    w.destroy(a);
    copy();  // destruction is queued to the end of the frame: still there
    EXPECT_EQ(a.answers, 2);
    EXPECT_TRUE(self);

    w.step_frame(1.0f / 60);
    EXPECT_FALSE(self);
    EXPECT_EQ(self.get(), nullptr);
    reply();
    copy();  // no target: nothing happens, nothing dangles
}

}  // namespace
