// The cache of still shadow casters: which casters it holds and when it is drawn afresh (the
// bookkeeping alone), the texels a caster drawn over it marks for copying back, and — on a real
// GL context — a scene drawn with the cache shows exactly the pixels it shows without it, frame
// after frame, while casters move, leave, stop casting and the camera moves.

#include "platform/render/shadow_cache.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "gl_fixture.hpp"
#include "platform/core/run_context.hpp"
#include "platform/core/scene_object.hpp"
#include "platform/core/world.hpp"
#include "platform/render/light.hpp"
#include "platform/render/model.hpp"
#include "platform/view/camera.hpp"

using namespace fr;
using namespace fr::render;
using Role = ShadowCache::Role;
using Plan = ShadowCache::Plan;

namespace {

constexpr int k_still = ShadowCache::k_still_passes;
const int k_shape = 0;  // any address serves as a mesh

Mat4 at(float x) {
    return Mat4::trs({x, 0, 0}, Quat{}, {1, 1, 1});
}

/// One pass over `casters` (each at its matrix), returning their roles and the pass's plan; a
/// rebuild is carried out as the renderer does.
struct Pass {
    std::vector<Role> roles;
    Plan plan;
};
Pass pass(ShadowCache& cache, std::vector<std::pair<CasterTrack*, Mat4>> casters, const Mat4& light_vp = {}) {
    cache.begin_pass(light_vp, 1024);
    Pass p;
    std::vector<CasterTrack*> joining;
    for (auto& [track, m] : casters) {
        const Role role = cache.classify(*track, m, &k_shape, {-0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, 0.5f});
        cache.add_triangles(role, 12);
        if (role != Role::moving) joining.push_back(track);
        p.roles.push_back(role);
    }
    p.plan = cache.plan();
    if (p.plan == Plan::rebuild) cache.rebuilt(joining);
    if (p.plan == Plan::uncached) cache.drop();
    cache.map_drawn(p.plan);
    return p;
}

}  // namespace

TEST(ShadowCache, ACasterJoinsOnceItHeldStillAndLeavesTheMomentItMoves) {
    ShadowCache cache;
    CasterTrack wall, runner;
    Pass p;
    float x = 0;
    for (int i = 0; i < k_still; ++i) {
        p = pass(cache, {{&wall, at(5)}, {&runner, at(x += 0.1f)}});
        ASSERT_EQ(p.roles[0], Role::moving) << "pass " << i << ": not still long enough yet";
        ASSERT_NE(p.plan, Plan::rebuild) << "pass " << i;
    }
    p = pass(cache, {{&wall, at(5)}, {&runner, at(x += 0.1f)}});
    EXPECT_EQ(p.roles[0], Role::still);
    EXPECT_EQ(p.roles[1], Role::moving);
    EXPECT_EQ(p.plan, Plan::rebuild) << "the wall goes into the cache";

    p = pass(cache, {{&wall, at(5)}, {&runner, at(x += 0.1f)}});
    EXPECT_EQ(p.roles[0], Role::cached);
    EXPECT_EQ(p.plan, Plan::use);
    EXPECT_EQ(cache.cached_casters(), 1);

    // The least move (one float step) is a move: its depth in the cache is stale.
    Mat4 nudged = at(5);
    nudged.m[12] = std::nextafter(nudged.m[12], 6.0f);
    p = pass(cache, {{&wall, nudged}, {&runner, at(x += 0.1f)}});
    EXPECT_EQ(p.roles[0], Role::moving);
    EXPECT_EQ(p.plan, Plan::uncached) << "nothing still is left to cache";
    EXPECT_FALSE(cache.map_holds_cache());
}

TEST(ShadowCache, TheCacheIsDrawnAfreshWhenOneOfItsCastersIsGoneOrChangesMesh) {
    struct Case {
        const char* what;
        std::function<std::vector<std::pair<CasterTrack*, Mat4>>(CasterTrack&, CasterTrack&)> next;
    };
    const Case cases[] = {
        {"the second caster is no longer drawn (destroyed, disabled, shadow off, transparent)",
         [](CasterTrack& a, CasterTrack&) {
             return std::vector<std::pair<CasterTrack*, Mat4>>{{&a, at(0)}};
         }},
        {"the second caster stands where it stood but is another caster (a new component)",
         [](CasterTrack& a, CasterTrack&) {
             static CasterTrack fresh;
             fresh = {};
             return std::vector<std::pair<CasterTrack*, Mat4>>{{&a, at(0)}, {&fresh, at(3)}};
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ShadowCache cache;
        CasterTrack a, b;
        for (int i = 0; i <= k_still; ++i) pass(cache, {{&a, at(0)}, {&b, at(3)}});
        ASSERT_EQ(pass(cache, {{&a, at(0)}, {&b, at(3)}}).plan, Plan::use);
        const Pass p = pass(cache, c.next(a, b));
        EXPECT_EQ(p.roles[0], Role::cached);
        EXPECT_EQ(p.plan, Plan::rebuild) << "the remaining still caster is cached again, alone";
    }
    // The same mesh renderer drawing another mesh.
    ShadowCache cache;
    CasterTrack a;
    for (int i = 0; i <= k_still; ++i) pass(cache, {{&a, at(0)}});
    cache.begin_pass({}, 1024);
    const int other_shape = 0;
    EXPECT_EQ(cache.classify(a, at(0), &other_shape, {}, {}), Role::moving);
}

TEST(ShadowCache, ACameraInMotionDrawsWithoutTheCacheUntilTheLightsViewHoldsForAPass) {
    ShadowCache cache;
    CasterTrack wall;
    for (int i = 0; i <= k_still; ++i) pass(cache, {{&wall, at(0)}});
    ASSERT_EQ(pass(cache, {{&wall, at(0)}}).plan, Plan::use);
    for (int i = 1; i <= 3; ++i) {
        const Pass p = pass(cache, {{&wall, at(0)}}, at(static_cast<float>(i)));
        EXPECT_EQ(p.roles[0], Role::still) << "still, but the cache is of another view";
        EXPECT_EQ(p.plan, Plan::uncached) << "view " << i;
    }
    EXPECT_EQ(pass(cache, {{&wall, at(0)}}, at(3)).plan, Plan::rebuild) << "the view held";
    EXPECT_EQ(pass(cache, {{&wall, at(0)}}, at(3)).plan, Plan::use);

    // Another map size is another view too.
    cache.begin_pass(at(3), 2048);
    cache.classify(wall, at(0), &k_shape, {}, {});
    EXPECT_EQ(cache.plan(), Plan::uncached);
}

TEST(ShadowCache, StillCastersOutsideTheCacheJoinItWhenTheyAddAQuarterOfItsTriangles) {
    ShadowCache cache;
    std::vector<CasterTrack> old(8), late(3);
    auto everyone = [&](int late_count) {
        std::vector<std::pair<CasterTrack*, Mat4>> list;
        for (std::size_t i = 0; i < old.size(); ++i) list.push_back({&old[i], at(static_cast<float>(i))});
        for (int i = 0; i < late_count; ++i)
            list.push_back({&late[static_cast<std::size_t>(i)], at(-1.0f - i)});
        return list;
    };
    for (int i = 0; i <= k_still; ++i) pass(cache, everyone(0));
    // Late casters come one by one and hold still: the first, of 8 × 12 cached triangles, waits
    // with one twelve-triangle caster still outside; the second makes a quarter.
    for (int i = 0; i <= k_still; ++i) EXPECT_EQ(pass(cache, everyone(1)).plan, Plan::use) << i;
    for (int i = 0; i < k_still; ++i) pass(cache, everyone(2));
    const Pass p = pass(cache, everyone(2));
    EXPECT_EQ(p.roles[8], Role::still);
    EXPECT_EQ(p.plan, Plan::rebuild);
    EXPECT_EQ(pass(cache, everyone(2)).roles[9], Role::cached);
}

TEST(ShadowCache, OnlyCastersOfThisVeryCacheCount) {
    // Tracks marked by another renderer's cache (or an older generation of this one) are not
    // members, whatever they say.
    ShadowCache mine, theirs;
    CasterTrack a, b;
    for (int i = 0; i <= k_still; ++i) pass(theirs, {{&a, at(0)}, {&b, at(2)}});
    for (int i = 0; i <= k_still; ++i) pass(mine, {{&a, at(0)}});
    ASSERT_NE(a.cached_in, 0u);
    const std::uint64_t mine_generation = a.cached_in;
    const Pass p = pass(theirs, {{&a, at(0)}, {&b, at(2)}});
    EXPECT_EQ(p.roles[0], Role::still) << "a is in mine, not in theirs";
    EXPECT_EQ(p.plan, Plan::rebuild) << "theirs lost a to mine's mark and draws afresh";
    EXPECT_NE(a.cached_in, mine_generation);
    EXPECT_EQ(pass(mine, {{&a, at(0)}}).plan, Plan::rebuild) << "and mine lost it back";
}

TEST(ShadowCache, ACasterDrawnOverTheCacheMarksTheTexelsUnderItsBoundsAndNoOthers) {
    // The light's view maps x, y −10..10 m to the map's −1..1: 1024 texels over 20 m, 32 tiles
    // of 32 texels (0.625 m).
    Mat4 light_vp;
    light_vp.at(0, 0) = 0.1f;
    light_vp.at(1, 1) = 0.1f;
    struct Case {
        const char* what;
        Vec3 position, scale;
        TexelRect covered;  // the texels its box covers (to be copied back, at least)
    };
    const Case cases[] = {
        {"a unit box at the centre", {0, 0, 0}, {1, 1, 1}, {486, 486, 538, 538}},
        {"a long box across the map", {0, 3, 0}, {20, 0.2f, 1}, {0, 660, 1024, 671}},
        {"half off the corner", {-10, -10, 0}, {1, 1, 1}, {0, 0, 26, 26}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ShadowCache cache;
        CasterTrack fixed, mover;
        const Mat4 box = Mat4::trs(c.position, Quat{}, c.scale);
        for (int i = 0; i <= k_still + 2; ++i) {
            cache.begin_pass(light_vp, 1024);
            // The mover ends on the box, from far across the map.
            for (auto [track, m] : {std::pair{&fixed, at(9)}, std::pair{&mover, i % 2 ? at(-9) : box}})
                cache.add_triangles(
                    cache.classify(*track, m, &k_shape, {-0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, 0.5f}), 12);
            const Plan plan = cache.plan();
            if (plan == Plan::rebuild) cache.rebuilt({&fixed});
            cache.map_drawn(plan);
        }
        ASSERT_TRUE(cache.map_holds_cache());
        std::vector<TexelRect> rects;
        cache.restore_rects(rects);
        long long area = 0;
        bool covers = false;
        for (const TexelRect& r : rects) {
            area += static_cast<long long>(r.x1 - r.x0) * (r.y1 - r.y0);
            covers = covers || (r.x0 <= c.covered.x0 && r.y0 <= c.covered.y0 && r.x1 >= c.covered.x1 &&
                                r.y1 >= c.covered.y1);
            EXPECT_TRUE(r.x0 >= 0 && r.y0 >= 0 && r.x1 <= 1024 && r.y1 <= 1024) << "within the map";
        }
        EXPECT_TRUE(covers) << "one rectangle covers the box";
        const long long box_area =
            static_cast<long long>(c.covered.x1 - c.covered.x0 + 64) * (c.covered.y1 - c.covered.y0 + 64);
        EXPECT_LE(area, box_area) << "no more than the box's tiles";
    }
}

// ---------------------------------------------------------------- the same picture

namespace {

const std::filesystem::path k_assets = FR_SOURCE_DIR "/assets";

/// A level-like stage: ground, walls and a crate model that stand still, a box and a coin model
/// that move every frame through the walls' shadows; `step(frame)` plays the events of frame.
class CacheStage {
  public:
    CacheStage() {
        world.run().set_assets_dir(k_assets);
        world.input().set_screen_size({540, 960});
        test::add_camera_and_sun(world, {0, 9, -9}, 45);
        camera = world.find_object("Main Camera");
        ground =
            &test::add_mesh(world, PrimitiveMesh::box, {0, -0.5f, 0}, {20, 1, 20}, {0.8f, 0.8f, 0.8f, 1});
        wall_a = &test::add_mesh(world, PrimitiveMesh::box, {-2, 1, 1}, {1, 2, 0.5f}, {0.9f, 0.3f, 0.2f, 1});
        wall_b =
            &test::add_mesh(world, PrimitiveMesh::box, {1, 0.75f, 2}, {0.5f, 1.5f, 2}, {0.2f, 0.6f, 0.9f, 1});
        pillar = &test::add_mesh(world, PrimitiveMesh::cylinder, {3, 1, -1}, {0.6f, 1, 0.6f}, {1, 1, 1, 1});
        auto& crate = world.create_object("Crate");
        crate.transform().set_position({-3, 0.5f, -2});
        crate.add_component<ModelRenderer>().model.path = "models/Crate.glb";
        runner = &test::add_mesh(world, PrimitiveMesh::sphere, {-4, 0.5f, 2}, {1, 1, 1}, {1, 0.8f, 0.1f, 1});
        coin = &world.create_object("Coin");
        coin->transform().set_position({4, 1, 3});
        coin->add_component<ModelRenderer>().model.path = "models/Coin.glb";
    }
    void step(int frame) {
        runner->transform().set_position({-4 + 0.09f * static_cast<float>(frame), 0.5f, 2});
        coin->transform().set_euler_angles({0, 7.0f * static_cast<float>(frame), 0});
        if (frame == 40) wall_a->transform().set_position({-2, 1, 0.5f});         // a cached caster moves
        if (frame == 45) pillar->object().set_active(false);                      // one is gone
        if (frame == 50) camera->transform().set_position({0.4f, 9, -9});         // the camera moves…
        if (frame == 51) camera->transform().set_position({0.8f, 9, -9});         // …and stops
        if (frame == 55) wall_b->cast_shadows = false;                            // one stops casting
        if (frame == 58) pillar->object().set_active(true);                       // it is back
        if (frame == 60) ground->material().set_color({0.8f, 0.8f, 0.8f, 0.5f});  // it turns to glass
    }
    World world;
    SceneObject* camera = nullptr;
    MeshRenderer *ground = nullptr, *wall_a = nullptr, *wall_b = nullptr, *pillar = nullptr,
                 *runner = nullptr;
    SceneObject* coin = nullptr;
};

std::uint64_t fingerprint(const Image& image) {
    std::uint64_t h = 1469598103934665603ull;  // FNV-1a
    for (std::uint8_t b : image.rgba) h = (h ^ b) * 1099511628211ull;
    return h;
}

}  // namespace

TEST(ShadowCache, TheSceneDrawnWithTheCacheIsPixelForPixelTheSceneDrawnWithout) {
    FR_REQUIRE_GL(view);
    constexpr int k_frames = 100;
    struct Shot {
        std::uint64_t pixels;
        FrameStats stats;
    };
    auto play = [&](bool cached, Image* frame_39) {
        view->renderer().set_shadow_cache(cached);
        CacheStage stage;
        std::vector<Shot> shots;
        for (int f = 0; f < k_frames; ++f) {
            stage.step(f);
            const Image img = view->capture(stage.world);
            if (f == 39 && frame_39) *frame_39 = img;
            shots.push_back({fingerprint(img), view->renderer().last_frame()});
        }
        return shots;
    };
    Image plain_39, cached_39;
    const std::vector<Shot> plain = play(false, &plain_39);
    const std::vector<Shot> cached = play(true, &cached_39);
    view->renderer().set_shadow_cache(true);

    EXPECT_EQ(test::differing_bytes(plain_39, cached_39), 0u)
        << "frame 39, every caster still but the runner";
    for (int f = 0; f < k_frames; ++f) {
        EXPECT_EQ(plain[static_cast<std::size_t>(f)].pixels, cached[static_cast<std::size_t>(f)].pixels)
            << "frame " << f;
        EXPECT_EQ(plain[static_cast<std::size_t>(f)].stats.cached_casters, 0);
    }
    // The cache was really at work: what it held, frame by frame, after each event.
    struct Expect {
        int frame;
        int cached_casters;  // 0: drawn without it
        int builds;
        const char* what;
    };
    const Expect expects[] = {
        {k_still - 1, 0, 0, "not still for long enough yet"},
        {k_still, 0, 1, "ground, walls, pillar and crate go in"},
        {k_still + 1, 5, 0, ""},
        {39, 5, 0, "and the map takes their depth from it"},
        {40, 0, 1, "a wall moved: drawn afresh without it"},
        {41, 4, 0, ""},
        {45, 0, 1, "the pillar is gone"},
        {46, 3, 0, ""},
        {50, 0, 0, "the camera moves: no cache"},
        {51, 0, 0, ""},
        {52, 0, 1, "the camera stood still for a pass"},
        {53, 3, 0, ""},
        {55, 0, 1, "a wall casts no more"},
        {56, 2, 0, "ground and crate"},
        {58, 0, 1, "the pillar is back where it stood: it joins at once"},
        {59, 3, 0, "ground, crate, pillar"},
        {60, 0, 1, "the ground is glass now"},
        {61, 2, 0, "crate and pillar"},
        {70, 2, 0, "the moved wall held still long enough, but is small beside them: drawn over"},
        {89, 2, 0, ""},
    };
    int frames_with_copies = 0;
    for (const Expect& e : expects) {
        SCOPED_TRACE(std::string("frame ") + std::to_string(e.frame) + ": " + e.what);
        const FrameStats& s = cached[static_cast<std::size_t>(e.frame)].stats;
        EXPECT_EQ(s.cached_casters, e.cached_casters);
        EXPECT_EQ(s.shadow_cache_builds, e.builds);
        if (e.cached_casters > 0) {
            ++frames_with_copies;
            EXPECT_LT(s.shadow_texels_copied, 1024 * 1024 / 8) << "only where the runner and coin were";
        }
    }
    EXPECT_GT(frames_with_copies, 0);
}
