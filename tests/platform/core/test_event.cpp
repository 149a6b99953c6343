// Event<Args...>: code listeners are raised in order from the list as it stood when the raise
// began — added ones wait for the next raise, removed ones still hear the raise under way — also
// when listeners edit the list from inside a raise, nested raises included.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/event.hpp"

using namespace fr;

TEST(Event, ListenersEditingTheListDuringARaiseSeeTheListAsItStoodWhenItBegan) {
    Event<int> e;
    std::vector<std::string> heard;
    int b = 0, c = 0;
    e.add_listener([&](int v) {
        heard.push_back("a" + std::to_string(v));
        if (v == 1) {
            e.remove_listener(b);  // still hears this raise
            c = e.add_listener([&](int w) { heard.push_back("c" + std::to_string(w)); });  // not this one
        }
    });
    b = e.add_listener([&](int v) { heard.push_back("b" + std::to_string(v)); });
    e.invoke(1);
    EXPECT_EQ(heard, (std::vector<std::string>{"a1", "b1"}));
    heard.clear();
    e.invoke(2);
    EXPECT_EQ(heard, (std::vector<std::string>{"a2", "c2"}));
    EXPECT_EQ(e.listener_count(), 2u);
    e.remove_listener(c);
    e.remove_listener(c);  // twice: nothing more
    EXPECT_EQ(e.listener_count(), 1u);
}

TEST(Event, ANestedRaiseUsesTheListAsItStoodWhenItBegan) {
    Event<> e;
    std::vector<std::string> heard;
    int depth = 0, late = 0, gone = 0;
    bool first = true;
    e.add_listener([&] {
        heard.push_back("outer" + std::to_string(depth));
        if (first) {
            first = false;
            e.remove_listener(gone);  // removed before the nested raise: it does not hear that one
            late = e.add_listener([&] { heard.push_back("late" + std::to_string(depth)); });
            ++depth;
            e.invoke();  // the nested raise sees the listener added before it began
            --depth;
        }
    });
    gone = e.add_listener([&] { heard.push_back("gone" + std::to_string(depth)); });
    e.invoke();
    EXPECT_EQ(heard, (std::vector<std::string>{"outer0", "outer1", "late1", "gone0"}));
    heard.clear();
    e.invoke();
    EXPECT_EQ(heard, (std::vector<std::string>{"outer0", "late0"}));
    e.remove_listener(late);
    EXPECT_EQ(e.listener_count(), 1u);
}

TEST(Event, AListenerThatAddsManyWhileItRunsKeepsRunningSafely) {
    // Adding grows the list while the adding listener runs; its own captures must stay valid.
    Event<> e;
    std::string tail(64, 'x');  // a capture that does not fit inside std::function
    int added = 0, calls = 0;
    e.add_listener([&, tail] {
        for (int i = 0; i < 100; ++i) e.add_listener([&] { ++calls; });
        added += static_cast<int>(tail.size());
    });
    e.invoke();
    EXPECT_EQ(added, 64);
    EXPECT_EQ(calls, 0);
    e.remove_all_listeners();
    EXPECT_EQ(e.listener_count(), 0u);
    e.invoke();
    EXPECT_EQ(calls, 0);
}
