// Audio sources, the audio system and the recording backend: what is recorded and traced, when
// voices end, settings on live voices, disabled sources, the master volume, one-shots, listeners.

#include <gtest/gtest.h>

#include <cmath>

#include "audio_test_support.hpp"
#include "platform/audio/audio_listener.hpp"
#include "platform/audio/audio_source.hpp"
#include "platform/audio/audio_system.hpp"
#include "platform/audio/recording_backend.hpp"
#include "platform/core/log.hpp"
#include "platform/core/scene_loader.hpp"
#include "platform/core/trace.hpp"
#include "platform/core/type_info.hpp"
#include "platform/core/world.hpp"

using namespace fr;
using namespace fr::audio;
using Kind = AudioRecord::Kind;

namespace {

// Plays WAV clips through audio sources and checks what reaches the recording backend. A call on a
// source goes through the world's AudioSystem to the backend, which keeps a record of it and a
// voice that can be looked up by id; tests read those records, the live voices and the captured
// log lines. Voices run out only as frames are stepped, at 60 per second, so clip lengths are
// chosen to end between two checked frames.
class AudioTest : public ::testing::Test {
  protected:
    AudioTest() { log::set_stdout_enabled(false); }
    ~AudioTest() override {
        // Tracing and the stdout switch are global to the process, so what a test turned on would
        // otherwise leak into the next one.
        trace::disable_all();
        log::set_stdout_enabled(true);
    }
    AudioSource& source(const std::string& name, const std::string& clip, bool loop = false) {
        auto& s = world.create_object(name).add_component<AudioSource>();
        s.set_clip({clip});
        s.set_loop(loop);
        return s;
    }
    // The fixture installs no backend, so the tests count on the system starting with a recording
    // one. It is looked up on each call, so it follows a replaced backend.
    RecordingBackend& rec() { return *world.system<AudioSystem>().recording(); }
    void frames(int n) {
        for (int i = 0; i < n; ++i) world.step_frame(1.0f / 60);
    }

    // Declared before the world, which is built from its run context. Members are destroyed in
    // reverse, so the world is gone before the folder is deleted.
    test::TempAssets assets;
    World world{assets.run()};
};

}  // namespace

TEST_F(AudioTest, PlayAndStopAreRecordedWithTheSourceAndItsSettings) {
    AudioSource& s = source("Clock_Tick", assets.clip("Clock_Tick", 0.5));
    s.set_volume(0.8f);
    s.set_pitch(1.5f);
    s.transform().set_position({1, 2, 3});
    s.set_spatial_blend(1);
    s.play();
    ASSERT_EQ(rec().records().size(), 1u);
    const AudioRecord& play = rec().records()[0];
    EXPECT_EQ(play.kind, Kind::play);
    EXPECT_EQ(play.settings.source, "Clock_Tick");
    EXPECT_EQ(play.settings.clip, "sounds/Clock_Tick.wav");
    EXPECT_EQ(play.clip_name(), "Clock_Tick");
    EXPECT_FLOAT_EQ(play.settings.volume, 0.8f);
    EXPECT_FLOAT_EQ(play.settings.pitch, 1.5f);
    EXPECT_FALSE(play.settings.loop);
    EXPECT_FLOAT_EQ(play.settings.spatial_blend, 1);
    EXPECT_EQ(play.settings.position, (Vec3{1, 2, 3}));
    EXPECT_TRUE(s.is_playing());

    frames(3);
    s.stop();
    const AudioRecord& stop = rec().records().back();
    EXPECT_EQ(stop.kind, Kind::stop);
    EXPECT_TRUE(stop.was_playing);
    // Three finished frames, so 3 / 60 = 0.05 s. The clip lasts 0.5 / 1.5 = 0.33 s at this pitch,
    // which is why the voice was still playing when stopped.
    EXPECT_EQ(stop.frame, 3u);
    EXPECT_NEAR(stop.time, 3.0 / 60, 1e-6);
    EXPECT_FALSE(s.is_playing());

    // A stop of a silent source is still recorded: the game asked for it.
    s.stop();
    EXPECT_EQ(rec().records().back().kind, Kind::stop);
    EXPECT_FALSE(rec().records().back().was_playing);
    EXPECT_EQ(rec().play_stop_lines(),
              (std::vector<std::string>{"play Clock_Tick", "stop Clock_Tick", "stop Clock_Tick"}));
}

TEST_F(AudioTest, PlayingAgainRestartsFromTheBeginningAsOnePlay) {
    AudioSource& s = source("Music", assets.clip("Music", 0.5), true);
    s.play();
    frames(10);
    s.play();
    auto plays = rec().records_of(Kind::play);
    ASSERT_EQ(plays.size(), 2u);
    // A restart is one play record that names the voice it cut off. No stop is recorded, so a list
    // of plays and stops shows only what the game asked for.
    EXPECT_EQ(plays[1].restarted, plays[0].voice);
    EXPECT_TRUE(rec().records_of(Kind::stop).empty());
    EXPECT_EQ(rec().voice(plays[0].voice), nullptr) << "the first voice was cut off";
    EXPECT_TRUE(s.is_playing());
}

TEST_F(AudioTest, VoicesEndWithTheirClipInRealTimeUnlessTheyLoop) {
    // 0.1 s clips: playing after 5 frames (0.083 s), ended after 7 (0.117 s).
    AudioSource& once = source("Once", assets.clip("Once", 0.1));
    AudioSource& fast = source("Fast", assets.clip("Fast", 0.1));
    AudioSource& looped = source("Loop", assets.clip("Loop", 0.1), true);
    fast.set_pitch(2);        // twice the speed: 0.05 s
    world.set_time_scale(0);  // pausing the game does not pause sound
    once.play();
    fast.play();
    looped.play();
    // Checks avoid the exact end of a clip, where rounding would decide. The fast voice ends at
    // 0.05 s, which is frame 3, so it is read after frames 2 and 4; the plain one ends at 0.1 s,
    // frame 6, and is read after 5 and 7.
    frames(2);
    EXPECT_TRUE(fast.is_playing());
    frames(2);
    EXPECT_FALSE(fast.is_playing());
    frames(1);
    EXPECT_TRUE(once.is_playing());
    frames(2);
    EXPECT_FALSE(once.is_playing());
    frames(60);
    EXPECT_TRUE(looped.is_playing());
    looped.set_loop(false);
    // The voice has run 67 frames, about 1.117 s. It ends on the next frame because that is past
    // the clip's 0.1 s in total; it does not finish the round it is in, which would have about
    // 0.08 s left.
    frames(1);
    EXPECT_FALSE(looped.is_playing());
}

TEST_F(AudioTest, APausedVoiceHoldsItsPlaceAndGoesOnFromThere) {
    // A 0.1 s clip: 3 frames played, 60 held, 2 more still play, and 2 after that end it.
    AudioSource& s = source("Roll", assets.clip("Roll", 0.1));
    s.resume();  // nothing held: nothing recorded
    s.pause();   // silent: nothing to hold
    EXPECT_TRUE(rec().records().empty());
    s.play();
    frames(3);
    s.pause();
    s.pause();
    EXPECT_TRUE(s.is_paused());
    frames(60);
    EXPECT_TRUE(s.is_playing()) << "a held voice does not run out";
    s.resume();
    EXPECT_FALSE(s.is_paused());
    frames(2);
    EXPECT_TRUE(s.is_playing());
    frames(2);
    EXPECT_FALSE(s.is_playing());
    // Holding and resuming share one kind of record, told apart by value: 1 for held, 0 for
    // released. Three calls on the live voice give two records, as the repeated pause() adds none.
    auto pauses = rec().records_of(Kind::pause);
    ASSERT_EQ(pauses.size(), 2u) << "a second pause changes nothing";
    EXPECT_EQ(pauses[0].value, 1);
    EXPECT_EQ(pauses[1].value, 0);

    // play() and stop() end a pause.
    s.play();
    s.pause();
    s.stop();
    EXPECT_FALSE(s.is_paused());
    s.play();
    EXPECT_FALSE(s.is_paused());
    // A frame is stepped to show that the new voice really runs after a stop made while paused.
    frames(1);
    EXPECT_TRUE(s.is_playing());
}

TEST_F(AudioTest, SettingsApplyToThePlayingVoiceAndVolumesAreClamped) {
    AudioSource& s = source("BG", assets.clip("BG", 1.0), true);
    s.play();
    s.set_volume(0.15f);
    const AudioRecord& v = rec().records().back();
    EXPECT_EQ(v.kind, Kind::volume);
    EXPECT_FLOAT_EQ(v.value, 0.15f);
    // Looked up by the record's voice id, to show that the setting reached the live voice and was
    // not merely written down.
    EXPECT_FLOAT_EQ(rec().voice(v.voice)->volume, 0.15f);
    EXPECT_TRUE(s.is_playing()) << "volume 0 or not, it keeps playing";

    // Pairs of input and expected result. NAN has its own row because it compares false with both
    // bounds, so a plain clamp would let it through; here it becomes 0. The rows for 0 and 1 show
    // that both ends are allowed.
    const std::pair<float, float> volumes[] = {{-1, 0}, {2, 1}, {NAN, 0}, {0.5f, 0.5f}, {0, 0}, {1, 1}};
    for (auto [in, out] : volumes) {
        s.set_volume(in);
        EXPECT_FLOAT_EQ(s.volume(), out) << in;
    }
    log::LogCapture logs;
    s.set_pitch(0);
    // Zero is replaced by 1, not raised to some small value. A voice lasts its clip's length
    // divided by the pitch, so a pitch of 0 would give it no end.
    EXPECT_FLOAT_EQ(s.pitch(), 1);
    EXPECT_TRUE(logs.contains("pitch must be above 0"));
    s.set_pitch(0.5f);
    EXPECT_FLOAT_EQ(rec().voice(rec().records().back().voice)->pitch, 0.5f);
}

TEST_F(AudioTest, ADisabledSourceRefusesToPlayAndDisablingStopsIt) {
    AudioSource& s = source("Tap", assets.clip("Tap", 1.0));
    log::LogCapture logs;
    s.set_enabled(false);
    s.play();
    EXPECT_TRUE(rec().records().empty());
    EXPECT_TRUE(logs.contains("AudioSource on 'Tap' cannot play"));
    // Enabling does not make up for the refused play: the list below holds a single play, the one
    // asked for next.
    s.set_enabled(true);
    s.play();
    // Turned on after the play, so the stop is the one traced. Deactivating the object disables
    // its source, and that records a stop as if the game had called stop().
    trace::enable("audio");
    s.object().set_active(false);
    EXPECT_EQ(rec().play_stop_lines(), (std::vector<std::string>{"play Tap", "stop Tap"}));
    EXPECT_TRUE(logs.contains("[trace] audio stop Tap"));
    EXPECT_FALSE(s.is_playing());
}

TEST_F(AudioTest, TraceLinesForPlaysStopsAndTheMasterVolume) {
    AudioSource& s = source("Fail_dialog", assets.clip("Fail_dialog", 1.0));
    trace::enable("audio");
    log::LogCapture logs;
    AudioSystem& sys = world.system<AudioSystem>();
    s.play();
    s.stop();
    sys.set_master_volume(0.5f);
    // Out of range, so it is clamped before it is traced and recorded: the log reads 1, not 7, and
    // the call still counts as the second master record.
    sys.set_master_volume(7);
    EXPECT_EQ(logs.texts(),
              (std::vector<std::string>{"[trace] audio play Fail_dialog", "[trace] audio stop Fail_dialog",
                                        "[trace] audio master 0.5", "[trace] audio master 1"}));
    EXPECT_FLOAT_EQ(sys.master_volume(), 1);
    EXPECT_FLOAT_EQ(rec().master_volume(), 1);
    EXPECT_EQ(rec().records_of(Kind::master).size(), 2u);
}

TEST_F(AudioTest, OneShotAtAPointAndTheListener) {
    std::string clip = assets.clip("Coin", 0.1);
    auto& cam = world.create_object("Camera");
    cam.add_component<AudioListener>();
    cam.transform().set_position({0, 5, -5});
    AudioSystem& sys = world.system<AudioSystem>();
    // Needs no AudioSource, so the record has an empty source name. The sound is fully spatial,
    // since a point means nothing to a flat one.
    VoiceId v = sys.play_clip_at_point({clip}, {3, 0, 1}, 0.7f);
    ASSERT_NE(v, 0u);
    const AudioRecord& r = rec().records().back();
    EXPECT_EQ(r.settings.source, "");
    EXPECT_FLOAT_EQ(r.settings.spatial_blend, 1);
    EXPECT_EQ(r.settings.position, (Vec3{3, 0, 1}));
    EXPECT_FLOAT_EQ(r.settings.volume, 0.7f);
    // An id of 0 means no voice, which is what a missing clip gives.
    EXPECT_EQ(sys.play_clip_at_point({}, {0, 0, 0}), 0u);
    frames(1);
    // Read after a frame has been stepped, since the camera was only moved and nothing told the
    // backend directly.
    EXPECT_EQ(rec().listener_position(), (Vec3{0, 5, -5}));
    frames(7);
    // 8 frames are 0.133 s, past the 0.1 s clip, so the voice is gone without anyone stopping it.
    EXPECT_FALSE(rec().voice(v));
}

TEST_F(AudioTest, AnUnreadableClipIsReportedOnceAndEndsAtOnce) {
    // The temporary stream closes at the end of this statement, so the file is complete before a
    // source reads it.
    std::ofstream(assets.dir() / "sounds/Broken.wav") << "not a sound";
    AudioSource& a = source("A", "sounds/Broken.wav");
    AudioSource& b = source("B", "sounds/Broken.wav");
    log::LogCapture logs;
    a.play();
    b.play();
    int errors = 0;
    // Counts errors alone: the comparison adds 1 or 0. Two sources share the bad clip, so a report
    // for each play would give 2.
    for (const auto& l : logs.lines()) errors += l.level == log::Level::error;
    EXPECT_EQ(errors, 1);
    EXPECT_TRUE(logs.contains("Broken.wav: not a WAV file"));
    // The play is accepted and the voice exists until the next frame, so callers see the same
    // order of events as with a good clip.
    EXPECT_TRUE(a.is_playing());
    frames(1);
    EXPECT_FALSE(a.is_playing());
}

TEST_F(AudioTest, ReplacingTheBackendVoidsOldVoicesAndKeepsTheMasterVolume) {
    AudioSource& s = source("BG", assets.clip("BG", 5), true);
    AudioSystem& sys = world.system<AudioSystem>();
    sys.set_master_volume(0.5f);
    s.play();
    sys.set_backend(std::make_unique<RecordingBackend>());
    // The voice belonged to the old backend, so the source must not take it for one of the new
    // backend's. The master volume is carried over to the new one.
    EXPECT_FALSE(s.is_playing());
    EXPECT_FLOAT_EQ(sys.recording()->master_volume(), 0.5f);
    s.stop();  // recorded on the new backend, no voice of its own
    // The earlier play stayed with the old backend's records, so the stop stands alone here.
    EXPECT_EQ(sys.recording()->play_stop_lines(), (std::vector<std::string>{"stop BG"}));
    s.play();
    EXPECT_TRUE(s.is_playing());
}

TEST_F(AudioTest, LevelDataPlaysOnAwakeAndRefusesABadPitch) {
    assets.clip("Ambience", 1);
    TypeRegistry registry;
    registry.add<AudioSource>("AudioSource");
    const std::string text = R"({"objects": [
        {"name": "Ambience", "components": [{"type": "AudioSource", "clip": "sounds/Ambience.wav", "loop": true,
                                             "playOnAwake": true, "pitch": 0, "volume": 3}]}]})";
    SceneLoadOptions options;
    options.assets_dir = assets.dir().string();
    std::string error;
    // Must exist before loading: the bad pitch is reported while the text is read, not when the
    // sound starts.
    log::LogCapture logs;
    auto loaded = load_scene_text(world, text, "ambience.json", registry, options, error);
    ASSERT_TRUE(loaded) << error;
    EXPECT_TRUE(logs.contains("AudioSource on 'Ambience': pitch must be above 0; using 1"));
    world.attach_loaded(std::move(loaded->objects));
    auto* s = world.find_component<AudioSource>();
    ASSERT_TRUE(s);
    // Nothing here calls play(); attaching the loaded objects wakes the source, and playOnAwake
    // does the rest. The volume of 3 from the data has been clamped to 1 by then.
    EXPECT_TRUE(s->is_playing());
    EXPECT_FLOAT_EQ(s->volume(), 1);
    EXPECT_FLOAT_EQ(s->pitch(), 1);
    EXPECT_EQ(rec().play_stop_lines(), (std::vector<std::string>{"play Ambience"}));
}
