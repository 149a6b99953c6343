// The game scene's HUD on the phone shapes the game ships for: 9:16, 19.5:9, 20:9, and 20:9 under
// a notch. The shipped scene is loaded with every registered type and played a few frames; then
// every text of the HUD is laid out with the game's font exactly as the renderer lays it out, with
// the longest texts a player meets (level 999, a clock of 100:00, a five-figure coin total). No
// text may wrap, run out of its box, overlap another text or an icon, or leave the safe area.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>

#include "app/register_types.hpp"
#include "game/flow/debug_overlay.hpp"
#include "game/flow/game_manager.hpp"
#include "game/puzzles/animal_move_manager.hpp"
#include "platform/core/prefs.hpp"
#include "platform/core/run_context.hpp"
#include "platform/core/scene_library.hpp"
#include "platform/core/type_registry.hpp"
#include "platform/core/world.hpp"
#include "platform/render/font.hpp"
#include "platform/render/text_layout.hpp"
#include "platform/ui/image.hpp"
#include "platform/ui/rect_node.hpp"
#include "platform/ui/safe_area.hpp"
#include "platform/ui/selectable.hpp"
#include "platform/ui/text_label.hpp"
#include "platform/view/camera.hpp"

namespace fr::app::testing {
namespace {

const std::string k_assets = std::string(FR_SOURCE_DIR) + "/assets";

struct Shape {
    const char* name;
    Vec2 screen;
    ui::Insets insets;
};

struct Region {
    std::string name;
    ui::Rect rect;
};

bool overlap(const ui::Rect& a, const ui::Rect& b) {
    return a.min.x < b.max.x && b.min.x < a.max.x && a.min.y < b.max.y && b.min.y < a.max.y;
}

bool inside(const ui::Rect& inner, const ui::Rect& outer) {
    constexpr float slack = 0.5f;  // glyph boxes snap to whole pixels
    return inner.min.x >= outer.min.x - slack && inner.min.y >= outer.min.y - slack &&
           inner.max.x <= outer.max.x + slack && inner.max.y <= outer.max.y + slack;
}

std::string describe(const ui::Rect& r) {
    return "(" + std::to_string(static_cast<int>(r.min.x)) + ", " +
           std::to_string(static_cast<int>(r.min.y)) + ")–(" + std::to_string(static_cast<int>(r.max.x)) +
           ", " + std::to_string(static_cast<int>(r.max.y)) + ")";
}

render::HAlign h_align(ui::TextAlignment a) {
    const int column = static_cast<int>(a) % 3;
    return column == 0 ? render::HAlign::left : column == 1 ? render::HAlign::center : render::HAlign::right;
}

render::VAlign v_align(ui::TextAlignment a) {
    const int row = static_cast<int>(a) / 3;
    return row == 0 ? render::VAlign::upper : row == 1 ? render::VAlign::middle : render::VAlign::lower;
}

class HudLayout : public ::testing::Test {
  protected:
    HudLayout() {
        register_all_types(registry);
        run.set_assets_dir(k_assets);
        std::string error;
        font = render::Font::load_default(k_assets, error);
        EXPECT_TRUE(font) << error;
    }

    /// The scene after a few frames of the rolling level, with the longest texts in the HUD.
    void play(const Shape& shape) {
        load(shape, 10, 998);
        set_text("Timer_Text", "100:00");
        set_text("TargetScore_Text", "10/10");
        set_text("Moves_Text", "999");
    }

    /// The game scene at a level, a few frames in (before the start tap).
    void load(const Shape& shape, int level, int display_level) {
        world = std::make_unique<World>(run);
        world->input().set_screen_size(shape.screen);
        world->system<ui::SafeAreaSystem>().set_insets(shape.insets);
        auto library = std::make_shared<SceneLibrary>(registry, k_assets);
        library->set_entries({{"Game", "scenes/Game.json"}});
        world->set_scene_library(library);
        store.set_int("LEVEL_NUMBER", level);
        store.set_int("_DISPLAY_LEVEL_NUMBER", display_level);
        store.set_int("COINS", 99999);
        ASSERT_TRUE(world->load_scene_now("Game"));
        for (int i = 0; i < 3; ++i) world->step_frame(1.0f / 60);
    }

    void set_text(const char* object, const char* text) {
        SceneObject* o = world->find_object(object);
        ASSERT_TRUE(o) << object;
        o->get_component<ui::TextLabel>()->text = text;
    }

    /// The line boxes of a label's text as the renderer lays them out (lines counted in `lines`).
    ui::Rect text_extent(const ui::TextLabel& label, const ui::RectNode& node, int& lines) {
        const ui::Rect box = node.screen_rect();
        const int px = std::max(1, static_cast<int>(std::lround(label.font_size * node.scale_factor())));
        const render::FontAtlas& atlas = font->atlas(px);
        render::TextBlock block = render::layout_text(
            atlas, label.text, {box.min, box.max, h_align(label.alignment), v_align(label.alignment), true});
        lines = block.lines;
        return {block.min, block.max};
    }

    void check_hud(const Shape& shape) {
        SCOPED_TRACE(shape.name);
        play(shape);
        SceneObject* hud = world->find_object("Playarea_Can");
        ASSERT_TRUE(hud);
        const ui::Rect safe = world->system<ui::SafeAreaSystem>().rect();
        std::vector<Region> texts, icons;
        for (ui::TextLabel* label : hud->get_components_in_children<ui::TextLabel>()) {
            if (!label->is_active_and_enabled() || label->text.empty()) continue;
            const auto* node = label->object().get_component<ui::RectNode>();
            ASSERT_TRUE(node);
            int lines = 0;
            const ui::Rect extent = text_extent(*label, *node, lines);
            const std::string name = label->object().name() + " \"" + label->text + "\"";
            EXPECT_EQ(lines, 1) << name << " wraps in its box " << describe(node->screen_rect());
            EXPECT_TRUE(inside(extent, node->screen_rect()))
                << name << " at " << describe(extent) << " runs out of its box "
                << describe(node->screen_rect());
            texts.push_back({name, extent});
        }
        for (ui::Image* image : hud->get_components_in_children<ui::Image>()) {
            if (!image->is_active_and_enabled()) continue;
            const std::string& sprite = image->sprite.path;
            // Pills, bars and panels are backgrounds that text sits on; the rest are icons.
            if (sprite.empty() || sprite.find("Pill") != std::string::npos ||
                sprite.find("Bar") != std::string::npos)
                continue;
            icons.push_back(
                {image->object().name(), image->object().get_component<ui::RectNode>()->screen_rect()});
        }
        EXPECT_GE(texts.size(), 5u) << "level, clock, score, coins and moves";
        EXPECT_GE(icons.size(), 9u) << "clock, pause, fruit, coin and hearts at least";
        for (std::size_t i = 0; i < texts.size(); ++i) {
            EXPECT_TRUE(inside(texts[i].rect, safe))
                << texts[i].name << " leaves the safe area " << describe(safe);
            for (std::size_t j = i + 1; j < texts.size(); ++j)
                EXPECT_FALSE(overlap(texts[i].rect, texts[j].rect))
                    << texts[i].name << " " << describe(texts[i].rect) << " overlaps " << texts[j].name << " "
                    << describe(texts[j].rect);
            for (const Region& icon : icons)
                EXPECT_FALSE(overlap(texts[i].rect, icon.rect))
                    << texts[i].name << " " << describe(texts[i].rect) << " overlaps the icon " << icon.name
                    << " " << describe(icon.rect);
        }
        for (std::size_t i = 0; i < icons.size(); ++i) {
            EXPECT_TRUE(inside(icons[i].rect, safe))
                << icons[i].name << " leaves the safe area " << describe(safe);
            for (std::size_t j = i + 1; j < icons.size(); ++j)
                EXPECT_FALSE(overlap(icons[i].rect, icons[j].rect) && !(icons[i].rect == icons[j].rect))
                    << icons[i].name << " overlaps " << icons[j].name;
        }
    }

    TypeRegistry registry;
    Prefs store = Prefs::in_memory();
    RunContext run{store};
    std::shared_ptr<render::Font> font;
    std::unique_ptr<World> world;
};

TEST_F(HudLayout, NothingOverlapsOnAnyPhoneShape) {
    ASSERT_TRUE(font);
    const Shape shapes[] = {
        {"9:16", {540, 960}, {}},
        {"19.5:9", {1080, 2340}, {}},
        {"20:9", {720, 1600}, {}},
        {"20:9 with a notch", {1080, 2400}, {0, 0, 0, 130}},
    };
    for (const Shape& shape : shapes) check_hud(shape);
}

TEST_F(HudLayout, TheCheckSeesAnOverlapWhenTwoLabelsShareAPlace) {
    // The same check on a HUD whose clock was moved onto the level label must fail.
    ASSERT_TRUE(font);
    play({"9:16", {540, 960}, {}});
    SceneObject* clock = world->find_object("Clock_Pill");
    SceneObject* level = world->find_object("Level_Pill");
    ASSERT_TRUE(clock && level);
    auto& to = *clock->get_component<ui::RectNode>();
    const auto& from = *level->get_component<ui::RectNode>();
    to.anchor_min = from.anchor_min;
    to.anchor_max = from.anchor_max;
    to.pivot = from.pivot;
    to.anchored_position = from.anchored_position;
    to.size_delta = from.size_delta;
    int lines = 0;
    auto extent_of = [&](const char* name) {
        SceneObject* o = world->find_object(name);
        return text_extent(*o->get_component<ui::TextLabel>(), *o->get_component<ui::RectNode>(), lines);
    };
    EXPECT_TRUE(overlap(extent_of("Timer_Text"), extent_of("Level_Text")));
}

/// Where the walkers of the shown pen are on screen: each one's body (0.8 m across) and its
/// number label, projected through the main camera.
std::vector<Region> walker_regions(World& world) {
    std::vector<Region> out;
    const view::Camera* camera = view::Camera::main(world);
    if (!camera) return out;
    const Transform& eye = camera->object().transform();
    auto around = [&](Vec3 centre, float half_width, float half_height) {
        ui::Rect r{{1e9f, 1e9f}, {-1e9f, -1e9f}};
        for (float sx : {-1.0f, 1.0f})
            for (float sy : {-1.0f, 1.0f}) {
                const Vec3 p = camera->world_to_screen_point(centre + eye.right() * (sx * half_width) +
                                                             eye.up() * (sy * half_height));
                r.min = {std::min(r.min.x, p.x), std::min(r.min.y, p.y)};
                r.max = {std::max(r.max.x, p.x), std::max(r.max.y, p.y)};
            }
        return r;
    };
    for (ui::TextLabel3D* label : world.find_components<ui::TextLabel3D>()) {
        if (!label->is_active_and_enabled() || label->text.empty()) continue;
        const Transform* parent = label->object().transform().parent();
        if (!parent || !parent->object().get_component<game::Animal_Move_Manager>()) continue;
        SceneObject& walker = parent->object();
        const float h = label->character_size;
        out.push_back({label->object().name() + " \"" + label->text + "\"",
                       around(label->object().transform().position(),
                              0.35f * h * static_cast<float>(label->text.size()), 0.5f * h)});
        out.push_back({walker.name() + " (body)", around(walker.transform().position(), 0.4f, 0.4f)});
    }
    return out;
}

TEST_F(HudLayout, TheStartPromptAndTheFirstHintLeaveTheWalkersOfTheFirstPenClear) {
    // A new player's first screen: every walker on screen, and "Tap to start" and the Settings
    // button, then (after the start tap) the hint, covering no walker or its number, on any phone
    // shape.
    ASSERT_TRUE(font);
    const Shape shapes[] = {
        {"9:16", {540, 960}, {}},
        {"19.5:9", {1080, 2340}, {}},
        {"20:9", {720, 1600}, {}},
        {"20:9 with a notch", {1080, 2400}, {0, 0, 0, 130}},
    };
    for (const Shape& shape : shapes) {
        SCOPED_TRACE(shape.name);
        load(shape, 0, 0);
        const std::vector<Region> walkers = walker_regions(*world);
        ASSERT_EQ(walkers.size(), 12u) << "six walkers, each with its number";
        // A tall phone keeps the pen's full width (the camera's fit aspect): every walker is on
        // screen to be tapped.
        const ui::Rect screen{{0, 0}, shape.screen};
        for (const Region& w : walkers)
            EXPECT_TRUE(inside(w.rect, screen)) << w.name << " " << describe(w.rect);
        auto check = [&](const char* object) {
            SceneObject* o = world->find_object(object);
            ASSERT_TRUE(o && o->active_in_hierarchy()) << object;
            const auto* node = o->get_component<ui::RectNode>();
            ui::Rect r = node->screen_rect();
            if (const auto* label = o->get_component<ui::TextLabel>()) {
                int lines = 0;
                r = text_extent(*label, *node, lines);
            }
            for (const Region& w : walkers)
                EXPECT_FALSE(overlap(r, w.rect))
                    << object << " " << describe(r) << " covers " << w.name << " " << describe(w.rect);
        };
        check("TapToStart_Text");
        check("Start_Settings_BTN");
        world->find_component<game::Game_Manager>()->BT_Tap_ToStart();
        world->step_frame(1.0f / 60);
        check("Tutorial_Hint");
    }
}

/// The start screen's texts and buttons, sorted by owner: the start prompt ("Tap to start" and the
/// Settings button), the developer's debug overlay, and the rest (the HUD and the level's own).
struct StartScreen {
    std::vector<Region> prompt, debug, others;
};

TEST_F(HudLayout, TheStartScreenOfEveryLevelKeepsItsPromptAndSettingsClearOfTheLevelsOwnTexts) {
    // Before the start tap each level shows its own texts and buttons (a rolling level's "Swipe to
    // roll", the ragdoll cove's throw buttons and hint) beside "Tap to start" and the Settings
    // button: none may cover another, and all stay in the safe area, on every phone shape; with
    // the debug overlay on, its texts and Win/Fail buttons cover nothing either.
    ASSERT_TRUE(font);
    const Shape shapes[] = {
        {"9:16", {540, 960}, {}},
        {"19.5:9", {1080, 2340}, {}},
        {"20:9", {720, 1600}, {}},
        {"20:9 with a notch", {1080, 2400}, {0, 90, 0, 130}},
    };
    auto collect = [&](SceneObject& start, const SceneObject* debug) {
        StartScreen out;
        const Transform& start_t = start.transform();
        auto sort = [&](const Transform& t, Region r) {
            const bool in_debug = debug && t.is_child_of(debug->transform());
            (t.is_child_of(start_t) ? out.prompt : in_debug ? out.debug : out.others).push_back(std::move(r));
        };
        for (ui::TextLabel* label : world->find_components<ui::TextLabel>()) {
            if (!label->is_active_and_enabled() || label->text.empty()) continue;
            if (dynamic_cast<ui::TextLabel3D*>(label)) continue;
            const auto* node = label->object().get_component<ui::RectNode>();
            if (!node) continue;
            int lines = 0;
            sort(label->transform(),
                 {label->object().name() + " \"" + label->text + "\"", text_extent(*label, *node, lines)});
        }
        for (ui::Button* button : world->find_components<ui::Button>()) {
            SceneObject& o = button->object();
            if (!button->is_active_and_enabled() || &o == &start) continue;
            const auto* node = o.get_component<ui::RectNode>();
            if (!node) continue;
            sort(o.transform(), {o.name() + " (button)", node->screen_rect()});
        }
        return out;
    };
    for (bool debug_on : {false, true}) {
        store.set_int(game::DebugOverlay::k_setting_key, debug_on ? 1 : 0);
        for (const Shape& shape : shapes) {
            for (int level = 0; level < 14; ++level) {
                SCOPED_TRACE(std::string(shape.name) + ", level index " + std::to_string(level) +
                             (debug_on ? ", debug overlay on" : ""));
                load(shape, level, level);
                // The debug overlay's frame time shows after its first average.
                for (int i = 0; debug_on && i < 30; ++i) world->step_frame(1.0f / 60);
                SceneObject* start = world->find_object("TapToStart_Can");
                ASSERT_TRUE(start && start->active_in_hierarchy());
                // Found only while shown.
                const SceneObject* debug = world->find_object("Debug_Overlay");
                ASSERT_EQ(debug != nullptr, debug_on);
                const StartScreen screen = collect(*start, debug);
                ASSERT_GE(screen.prompt.size(), 2u) << "\"Tap to start\" and the Settings button";
                if (debug_on) {
                    EXPECT_GE(screen.debug.size(), 4u) << "frame time, level index, Win and Fail";
                }
                const ui::Rect safe = world->system<ui::SafeAreaSystem>().rect();
                auto in_safe_area = [&](const std::vector<Region>& regions) {
                    for (const Region& r : regions)
                        EXPECT_TRUE(inside(r.rect, safe)) << r.name << " " << describe(r.rect)
                                                          << " leaves the safe area " << describe(safe);
                };
                auto clear_of = [&](const std::vector<Region>& these, const std::vector<Region>& those) {
                    for (const Region& p : these)
                        for (const Region& o : those)
                            EXPECT_FALSE(overlap(p.rect, o.rect))
                                << p.name << " " << describe(p.rect) << " covers " << o.name << " "
                                << describe(o.rect);
                };
                in_safe_area(screen.prompt);
                in_safe_area(screen.others);
                in_safe_area(screen.debug);
                clear_of(screen.prompt, screen.others);
                clear_of(screen.debug, screen.prompt);
                clear_of(screen.debug, screen.others);
            }
        }
    }
}

}  // namespace
}  // namespace fr::app::testing
