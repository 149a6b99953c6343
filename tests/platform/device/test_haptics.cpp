// The haptics service: one instance that may be absent, effects recorded with frame and time,
// the trace lines, level-data calls.

#include <gtest/gtest.h>

#include "platform/core/log.hpp"
#include "platform/core/trace.hpp"
#include "platform/core/world.hpp"
#include "platform/device/haptics.hpp"

using namespace fr;
using namespace fr::device;

namespace {

/// Counts effects; a device backend stand-in.
struct CountingBackend : HapticsBackend {
    // Points at a counter owned by the test, because the system takes ownership of the backend and
    // the count must stay readable after the backend is replaced. The counter has to outlive the
    // backend's last play().
    int* count;
    explicit CountingBackend(int* c) : count(c) {}
    void begin_frame(std::uint64_t, double) override {}
    void play(HapticEffect) override { ++*count; }
};

}  // namespace

TEST(Haptics, TheInstanceIsTheLastWokenAndReadsAbsentOnceDestroyed) {
    World world;
    EXPECT_FALSE(Haptics::instance()) << "no service made yet";
    auto& a = world.create_object("A").add_component<Haptics>();
    EXPECT_EQ(Haptics::instance().get(), &a);
    auto& holder = world.create_object("B");
    // Switched off before the component is added, so that adding it does not wake it. Waking comes
    // with set_active(true) below, and only then does b take the instance over from a.
    holder.set_active(false);
    auto& b = holder.add_component<Haptics>();
    EXPECT_EQ(Haptics::instance().get(), &a) << "not woken while its object is inactive";
    holder.set_active(true);
    EXPECT_EQ(Haptics::instance().get(), &b);
    world.destroy(holder);
    // The check comes after a full frame, which gives the destruction time to be carried out.
    world.step_frame(1.0f / 60);
    EXPECT_FALSE(Haptics::instance()) << "the destroyed service is absent; the older one is not brought back";
}

TEST(Haptics, EffectsAreRecordedWithFrameAndGameTimeAndTraced) {
    World world;
    auto& h = world.create_object("Haptics").add_component<Haptics>();
    // Tracing and the stdout switch are not tied to this world, so both are set back at the end of
    // the test. The capture still receives lines while stdout is off.
    trace::enable("haptics");
    log::set_stdout_enabled(false);
    log::LogCapture logs;
    // At half speed three frames of 1/60 s make 1.5/60 = 0.025 s of game time, while the frame
    // count still rises by one a frame, to 3.
    world.set_time_scale(0.5f);
    for (int i = 0; i < 3; ++i) world.step_frame(1.0f / 60);
    h.vibrate();
    world.step_frame(1.0f / 60);
    h.success();
    RecordingHaptics* rec = world.system<HapticsSystem>().recording();
    ASSERT_TRUE(rec);
    EXPECT_EQ(rec->names(), (std::vector<std::string>{"vibrate", "success"}));
    EXPECT_EQ(rec->records()[0].frame, 3u);
    EXPECT_NEAR(rec->records()[0].time, 1.5 / 60, 1e-6) << "scaled game time";
    EXPECT_EQ(rec->records()[1].frame, 4u);
    EXPECT_EQ(logs.texts(), (std::vector<std::string>{"[trace] haptics vibrate", "[trace] haptics success"}));
    trace::disable_all();
    log::set_stdout_enabled(true);
}

TEST(Haptics, ADeviceBackendReceivesTheEffectsAndNullPutsTheRecorderBack) {
    World world;
    auto& h = world.create_object("Haptics").add_component<Haptics>();
    int played = 0;
    HapticsSystem& sys = world.system<HapticsSystem>();
    sys.set_backend(std::make_unique<CountingBackend>(&played));
    // recording() gives null while the installed backend is not a recorder, so callers have to
    // check it before use.
    EXPECT_EQ(sys.recording(), nullptr);
    h.vibrate();
    h.success();
    EXPECT_EQ(played, 2);
    sys.set_backend(nullptr);
    ASSERT_TRUE(sys.recording());
    // The two effects went to the counting backend alone; the recorder that comes back holds none
    // of them.
    EXPECT_TRUE(sys.recording()->records().empty());
}

TEST(Haptics, LevelDataCallsVibrateAndSuccess) {
    World world;
    TypeRegistry registry;
    registry.add<Haptics>("Haptics");
    auto& h = world.create_object("Haptics").add_component<Haptics>();
    const TypeDesc* d = registry.find("Haptics");
    ASSERT_TRUE(d);
    // Both lookups are asserted because the result is dereferenced further down. Level data uses
    // the capitalised names, while the records hold "success" in lower case.
    ASSERT_TRUE(d->call("Vibrate"));
    ASSERT_TRUE(d->call("Success"));
    // Success is invoked with an empty argument list and Vibrate is only looked up, so exactly one
    // record is expected.
    d->call("Success")->invoke(h, {});
    EXPECT_EQ(world.system<HapticsSystem>().recording()->names(), (std::vector<std::string>{"success"}));
}
