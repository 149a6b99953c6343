// Advertising identifier: asked in one frame, answered at the start of a later frame of the same
// world, never inside the request; the desktop backend's answers.

#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/core/world.hpp"
#include "platform/device/advertising_id.hpp"

namespace fr::device {
namespace {

// Filled in by the callback through a reference. The count starts at 0, so a missing answer and a
// repeated one both show, and frame keeps the world's frame count at the moment of the answer.
struct Answer {
    int calls = 0;
    std::string id, error;
    bool enabled = false;
    std::uint64_t frame = 0;
};

TEST(AdvertisingId, IsAnsweredInTheNextFrameOnTheMainLoop) {
    // The source is set without naming a world, so it does not end with w; the test clears it on
    // its last line to keep this fixed answer away from later tests.
    set_advertising_id_source([] {
        return AdvertisingIdAnswer{"aaaaaaaa-bbbb-cccc-dddd-eeeeeeeeeeee", true, ""};
    });
    World w;
    // One frame goes by first, so the request is made at frame count 1 and its answer is due at
    // count 2.
    w.step_frame(1.0f / 60);
    Answer a;
    request_advertising_id(w, [&](const std::string& id, bool enabled, const std::string& error) {
        ++a.calls;
        a.id = id;
        a.enabled = enabled;
        a.error = error;
        a.frame = w.time().frame_count();
    });
    EXPECT_EQ(a.calls, 0);
    EXPECT_EQ(pending_advertising_id_requests(w), 1u);
    w.step_frame(1.0f / 60);
    EXPECT_EQ(a.calls, 1);
    EXPECT_EQ(a.frame, 2u);
    EXPECT_EQ(a.id, "aaaaaaaa-bbbb-cccc-dddd-eeeeeeeeeeee");
    EXPECT_TRUE(a.enabled);
    // A further frame shows that an answered request has left the queue: the count stays at 1 and
    // nothing is pending.
    w.step_frame(1.0f / 60);
    EXPECT_EQ(a.calls, 1);
    EXPECT_EQ(pending_advertising_id_requests(w), 0u);
    set_advertising_id_source({});
}

TEST(AdvertisingId, ARequestFromInsideAnAnswerWaitsForTheNextFrame) {
    set_advertising_id_source([] { return AdvertisingIdAnswer{"x", false, ""}; });
    World w;
    int first = 0, second = 0;
    request_advertising_id(w, [&](const std::string&, bool, const std::string&) {
        ++first;
        // Asked while answers are being delivered. If this were answered in the same frame, a
        // callback that keeps asking could hold that frame forever. The inner callback refers to
        // the test's own second, so it stays valid after the outer one has returned.
        request_advertising_id(w, [&](const std::string&, bool, const std::string&) { ++second; });
    });
    w.step_frame(1.0f / 60);
    EXPECT_EQ(first, 1);
    EXPECT_EQ(second, 0);
    w.step_frame(1.0f / 60);
    EXPECT_EQ(second, 1);
    set_advertising_id_source({});
}

TEST(AdvertisingId, AWorldThatEndsDropsItsRequests) {
    // Declared outside the block so that it outlives the world: a callback run during the world's
    // destruction would still be counted.
    int calls = 0;
    {
        World w;
        request_advertising_id(w, [&](const std::string&, bool, const std::string&) { ++calls; });
    }
    EXPECT_EQ(calls, 0);
}

TEST(AdvertisingId, DesktopBackendAnswers) {
    ::unsetenv("FRUITROLL_ADVERTISING_ID");
    // The variable is read on each call, not once per process: the three calls in this test give
    // three different answers as it changes.
    AdvertisingIdAnswer none = desktop_advertising_id();
    EXPECT_EQ(none.identifier, k_zero_advertising_id);
    EXPECT_FALSE(none.tracking_enabled);
    EXPECT_EQ(none.error, "no advertising identifier on this platform");

    ::setenv("FRUITROLL_ADVERTISING_ID", "0f8fad5b-d9cb-469f-a165-70867728950e", 1);
    AdvertisingIdAnswer qa = desktop_advertising_id();
    EXPECT_EQ(qa.identifier, "0f8fad5b-d9cb-469f-a165-70867728950e");
    EXPECT_TRUE(qa.tracking_enabled);
    EXPECT_EQ(qa.error, "");

    ::setenv("FRUITROLL_ADVERTISING_ID", "not-a-uuid", 1);
    // A malformed value gives the same zero identifier as no value at all, so only the error text
    // tells the two apart.
    AdvertisingIdAnswer bad = desktop_advertising_id();
    EXPECT_EQ(bad.identifier, k_zero_advertising_id);
    EXPECT_NE(bad.error.find("not a UUID"), std::string::npos);
    ::unsetenv("FRUITROLL_ADVERTISING_ID");
}

}  // namespace
}  // namespace fr::device
