// Multicast: subscription order, duplicates, removal of the last occurrence, raising the list as
// it stood, weakly held engine objects.

#include "platform/core/multicast.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/world.hpp"

namespace fr {
namespace {

// Writes to a list it does not own. Recorders sharing one list therefore show the order of calls
// across objects, not just within one.
struct Recorder {
    std::vector<std::string>* out;
    std::string name;
    void on(int v) { out->push_back(name + ":" + std::to_string(v)); }
    void other(int v) { out->push_back(name + "/other:" + std::to_string(v)); }
};

// Being a Component, it is held weakly by a Multicast, unlike the plain Recorder. The list pointer
// starts null and has to be set before the first raise.
struct Listening : Component {
    std::vector<std::string>* out = nullptr;
    void on(int v) { out->push_back("component:" + std::to_string(v)); }
};

TEST(Multicast, RaisesInSubscriptionOrderAndEmptyRaiseDoesNothing) {
    Multicast<int> m;
    m.raise(1);  // nothing subscribed: nothing happens
    std::vector<std::string> out;
    Recorder a{&out, "a"}, b{&out, "b"};
    m.subscribe(a, &Recorder::on);
    m.subscribe([&](int v) { out.push_back("fn:" + std::to_string(v)); });
    m.subscribe(b, &Recorder::on);
    m.raise(7);
    EXPECT_EQ(out, (std::vector<std::string>{"a:7", "fn:7", "b:7"}));
    EXPECT_EQ(m.size(), 3u);
}

TEST(Multicast, SameHandlerTwiceRunsTwiceAndUnsubscribeRemovesTheLastOccurrence) {
    Multicast<int> m;
    std::vector<std::string> out;
    Recorder a{&out, "a"}, b{&out, "b"};
    m.subscribe(a, &Recorder::on);
    m.subscribe(b, &Recorder::on);
    m.subscribe(a, &Recorder::on);
    m.raise(1);
    EXPECT_EQ(out, (std::vector<std::string>{"a:1", "b:1", "a:1"}));

    out.clear();
    EXPECT_TRUE(m.unsubscribe(a, &Recorder::on));  // the occurrence added last goes
    m.raise(2);
    EXPECT_EQ(out, (std::vector<std::string>{"a:2", "b:2"}));

    // Another member of the same object, or the same member of another object, is another handler.
    EXPECT_FALSE(m.unsubscribe(a, &Recorder::other));
    // Same member and same target list as a, but a different object address, so it must not match
    // a's subscription.
    Recorder c{&out, "c"};
    EXPECT_FALSE(m.unsubscribe(c, &Recorder::on));
    EXPECT_EQ(m.size(), 2u);
    EXPECT_TRUE(m.contains(b, &Recorder::on));
    EXPECT_FALSE(m.contains(a, &Recorder::other));
}

// The handlers add 1 and 10, so the sum tells which of them ran: 10 means only the second one did.
// Removing a spent token reports false and leaves the other subscription alone.
TEST(Multicast, TokensRemoveExactlyTheirSubscription) {
    Multicast<> m;
    int calls = 0;
    auto t1 = m.subscribe([&] { calls += 1; });
    auto t2 = m.subscribe([&] { calls += 10; });
    EXPECT_NE(t1, t2);
    EXPECT_TRUE(m.unsubscribe(t1));
    EXPECT_FALSE(m.unsubscribe(t1));
    m.raise();
    EXPECT_EQ(calls, 10);
    m.clear();
    m.raise();
    EXPECT_EQ(calls, 10);
    EXPECT_TRUE(m.empty());
}

TEST(Multicast, ChangesDuringARaiseTakeEffectFromTheNextRaise) {
    Multicast<int> m;
    std::vector<std::string> out;
    Recorder late{&out, "late"};
    // Declared before the first handler because that lambda captures it by reference. The real
    // token is stored only after the second subscribe, which is still before any raise reads it.
    Multicast<int>::Token second = 0;
    m.subscribe([&](int v) {
        out.push_back("first:" + std::to_string(v));
        // Limits the changes to the first raise; without it the second raise would subscribe the
        // late recorder again.
        if (v == 1) {
            m.subscribe(late, &Recorder::on);  // added now, runs next time
            m.unsubscribe(second);             // removed now, still runs this time
        }
    });
    second = m.subscribe([&](int v) { out.push_back("second:" + std::to_string(v)); });
    m.raise(1);
    EXPECT_EQ(out, (std::vector<std::string>{"first:1", "second:1"}));
    out.clear();
    m.raise(2);
    EXPECT_EQ(out, (std::vector<std::string>{"first:2", "late:2"}));
}

TEST(Multicast, DestroyedComponentsAreSkippedAndDropped) {
    Multicast<int> m;
    std::vector<std::string> out;
    {
        World w;
        auto& o = w.create_object("listener");
        auto& l = o.add_component<Listening>();
        l.out = &out;
        m.subscribe(l, &Listening::on);
        // A lambda can be tied to an engine object too: o is its owner here, and the subscription
        // ends with that object although the lambda itself knows nothing of it.
        m.subscribe(o, [&](int v) { out.push_back("owned:" + std::to_string(v)); });
        m.raise(1);
        EXPECT_EQ(out, (std::vector<std::string>{"component:1", "owned:1"}));
        w.destroy(o);
        m.raise(2);  // destruction is queued to the end of the frame: still called
        // Two handlers times two raises: the raise after destroy() still reaches both.
        EXPECT_EQ(out.size(), 4u);
        // Ending the frame carries out the queued destruction. The next raise then finds both
        // owners gone, adds nothing to the four lines and leaves the list empty.
        w.step_frame(1.0f / 60);
        m.raise(3);
        EXPECT_EQ(out.size(), 4u);
        EXPECT_TRUE(m.empty());
    }
    // A world torn down without destroy hooks leaves nothing dangling either.
    std::vector<std::string> late;
    {
        World w;
        auto& l = w.create_object("listener").add_component<Listening>();
        l.out = &late;
        // The world dies at the closing brace with the subscription still in place. The late list
        // lives outside that block, so a wrong call would show up in it.
        m.subscribe(l, &Listening::on);
    }
    m.raise(4);
    EXPECT_TRUE(late.empty());
    EXPECT_EQ(m.size(), 0u);
}

// The exception leaves raise() itself, so the caller sees it and the counter of the second handler
// stays at 0.
TEST(Multicast, AHandlerThatThrowsStopsTheRestOfThatRaise) {
    Multicast<> m;
    int after = 0;
    m.subscribe([] { throw std::runtime_error("boom"); });
    m.subscribe([&] { ++after; });
    EXPECT_THROW(m.raise(), std::runtime_error);
    EXPECT_EQ(after, 0);
}

}  // namespace
}  // namespace fr
