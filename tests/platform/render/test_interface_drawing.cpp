// The interface as drawn: canvases over the scene in sorting order, images filled part-way
// (horizontal, vertical, radial), raw images, text at its pixel size where its rectangle and
// alignment put it, the pressed and disabled tints, and 3D labels at their objects.

#include <gtest/gtest.h>

#include "gl_fixture.hpp"
#include "platform/core/run_context.hpp"
#include "platform/core/world.hpp"
#include "platform/render/font.hpp"
#include "platform/render/text_layout.hpp"
#include "platform/ui/image.hpp"
#include "platform/ui/rect_node.hpp"
#include "platform/ui/selectable.hpp"
#include "platform/ui/text_label.hpp"
#include "platform/view/camera.hpp"

using namespace fr;
using namespace fr::render;
using namespace fr::view;
using fr::test::count_different;
using fr::test::pixel;
using fr::test::Rgba;

namespace {

// Each test gets a fresh world with a camera that clears to black and one empty canvas, so an
// untouched pixel reads 0, 0, 0. The GL view is not part of the fixture: it is shared by the
// process, and a test reads its frame statistics only after a capture of its own.
class InterfaceTest : public ::testing::Test {
  protected:
    InterfaceTest() {
        world.run().set_assets_dir(FR_SOURCE_DIR "/assets");  // the bundled font
        auto& cam = world.create_object("Main Camera");
        auto& c = cam.add_component<Camera>();
        c.clear_flags = ClearFlags::solid_color;
        c.background_color = {0, 0, 0, 1};
        canvas = &world.create_object("Canvas");
        canvas->add_component<ui::Canvas>();
    }
    ~InterfaceTest() override = default;

    // Anchors and pivot all sit at the parent's bottom-left corner, so min and max are plain
    // offsets from it: {100, 100} to {300, 300} becomes position 100, 100 and size 200, 200. At
    // canvas scale 1 these are also the pixel coordinates the probes use.
    SceneObject& node(const char* name, Vec2 min, Vec2 max, SceneObject* parent = nullptr) {
        auto& o = world.create_object(name, &(parent ? parent : canvas)->transform());
        auto& n = o.add_component<ui::RectNode>();
        n.anchor_min = n.anchor_max = {0, 0};
        n.pivot = {0, 0};
        n.anchored_position = min;
        n.size_delta = max - min;
        return o;
    }
    ui::Image& image(const char* name, Vec2 min, Vec2 max, Color c) {
        auto& img = node(name, min, max).add_component<ui::Image>();
        img.color = c;
        return img;
    }

    World world;
    SceneObject* canvas = nullptr;
};

// Compares colour only, not alpha. The default tolerance of 10 leaves room for rounding while
// still telling the tests' strong colours apart.
bool is(Rgba p, int r, int g, int b, int tol = 10) {
    return std::abs(p.r - r) <= tol && std::abs(p.g - g) <= tol && std::abs(p.b - b) <= tol;
}

}  // namespace

TEST_F(InterfaceTest, ImagesCoverTheirRectanglesLaterOnesOnTop) {
    FR_REQUIRE_GL(view);
    image("red", {100, 100}, {300, 300}, {1, 0, 0, 1});
    // The two squares share the area from 200 to 300 on both axes, so the probe at (250, 250)
    // shows which was drawn last, while (150, 150) and (350, 350) each lie in one square only.
    image("green", {200, 200}, {400, 400}, {0, 1, 0, 1});
    Image img = view->capture(world);
    EXPECT_TRUE(is(pixel(img, 150, 150), 255, 0, 0));
    EXPECT_TRUE(is(pixel(img, 250, 250), 0, 255, 0)) << "the later sibling is on top";
    EXPECT_TRUE(is(pixel(img, 350, 350), 0, 255, 0));
    // Column 99 is the last one before the left edge at 100, and row 300 is the first one past the
    // top, so an error of a single pixel in either edge is caught.
    EXPECT_TRUE(is(pixel(img, 99, 150), 0, 0, 0)) << "nothing outside the rectangle";
    EXPECT_TRUE(is(pixel(img, 150, 300), 0, 0, 0)) << "the rectangle's top edge is exclusive";
    EXPECT_EQ(view->renderer().last_frame().draw_calls, 1) << "untextured images share one draw call";
}

TEST_F(InterfaceTest, PanelsAndLabelsSideBySideShareDrawsAndOverlapsKeepTheirOrder) {
    FR_REQUIRE_GL(view);
    // Two panels, each with its label: the panels in one draw, the labels in another.
    auto panel_with_label = [&](const char* name, Vec2 min, Vec2 max) {
        // In bytes this colour is 0.2 * 255 = 51, 0.3 * 255 = 76.5, rounded to 77, and 0.8 * 255 =
        // 204: the reference the ink counts below compare with.
        image(name, min, max, {0.2f, 0.3f, 0.8f, 1});
        auto& label = node("label", min, max).add_component<ui::TextLabel>();
        label.text = "88";
        label.font_size = 40;
        return &label;
    };
    panel_with_label("left", {20, 800}, {220, 900});
    panel_with_label("right", {320, 800}, {520, 900});
    Image img = view->capture(world);
    const Rgba panel{51, 77, 204, 255};
    // Drawn strictly in creation order, panel, label, panel, label would take four draws. The
    // right panel does not overlap the left label, so it can join the first panel's draw without
    // changing the picture.
    EXPECT_EQ(view->renderer().last_frame().draw_calls, 2);
    EXPECT_GT(count_different(img, 20, 800, 220, 900, panel, 40), 100)
        << "the left label shows over its panel";
    EXPECT_GT(count_different(img, 320, 800, 520, 900, panel, 40), 100) << "so does the right one";

    // A third panel over the left label hides it: it is drawn after the label, in a draw of its own.
    image("cover", {10, 790}, {230, 910}, {0.9f, 0.2f, 0.2f, 1});
    // The cover reaches 10 pixels past the left panel on every side, so the whole probed rectangle
    // must show its colour, 230, 51, 51. One glyph drawn too late would make the count nonzero.
    img = view->capture(world);
    EXPECT_EQ(view->renderer().last_frame().draw_calls, 3);
    EXPECT_EQ(count_different(img, 20, 800, 220, 900, {230, 51, 51, 255}, 12), 0)
        << "the label is under the cover";
    EXPECT_GT(count_different(img, 320, 800, 520, 900, panel, 40), 100);
}

TEST_F(InterfaceTest, CanvasesDrawInSortingOrderOverTheScene) {
    FR_REQUIRE_GL(view);
    auto& top = world.create_object("Top canvas");
    // The red image is created last and fills the screen too, so the centre pixel is blue only if
    // the canvas's order outranks the order in which the images were made.
    top.add_component<ui::Canvas>().sorting_order = 5;
    auto& o = world.create_object("blue", &top.transform());
    o.add_component<ui::RectNode>().stretch_to_parent();
    o.add_component<ui::Image>().color = {0, 0, 1, 1};
    image("red", {0, 0}, {540, 960}, {1, 0, 0, 1});  // on the default canvas (order 0), made later
    Image img = view->capture(world);
    EXPECT_TRUE(is(pixel(img, 270, 480), 0, 0, 255));
}

TEST_F(InterfaceTest, FillAmountsDrawPartOfTheImage) {
    FR_REQUIRE_GL(view);
    struct Case {
        ui::FillMethod method;
        int origin;
        float amount;
        // One probe lies on each side of the fill's edge. For a quarter from the left the edge is
        // at 0.25 * 200 = 50, so offset 40 must be white and 60 black. For a tenth of a turn from
        // the right, the probes sit 5 pixels below and above the starting ray.
        Vec2 inside, outside;  // offsets from the image's bottom-left corner (image 200 × 200)
    } cases[] = {
        {ui::FillMethod::horizontal, 0, 0.25f, {40, 100}, {60, 100}},    // from the left: x < 50
        {ui::FillMethod::horizontal, 1, 0.25f, {160, 100}, {140, 100}},  // from the right: x > 150
        {ui::FillMethod::vertical, 0, 0.5f, {100, 90}, {100, 110}},      // from the bottom
        {ui::FillMethod::vertical, 1, 0.5f, {100, 110}, {100, 90}},      // from the top
        // Radial from the bottom, clockwise: a quarter turn sweeps the lower-left quadrant.
        {ui::FillMethod::radial360, 0, 0.25f, {40, 40}, {160, 40}},
        // Three quarters from the top: everything but the upper-left quadrant.
        {ui::FillMethod::radial360, 2, 0.75f, {160, 160}, {40, 160}},
        // A tenth of a turn from the right: just below the middle of the right edge.
        {ui::FillMethod::radial360, 1, 0.1f, {190, 95}, {190, 105}},
    };
    for (const auto& c : cases) {
        // Names the method and origin in any failure below, since all cases share the same check
        // lines.
        SCOPED_TRACE(testing::Message() << "method " << static_cast<int>(c.method) << " origin " << c.origin);
        auto& img = image("bar", {100, 100}, {300, 300}, {1, 1, 1, 1});
        img.image_type = ui::ImageType::filled;
        img.fill_method = c.method;
        img.fill_origin = c.origin;
        img.set_fill_amount(c.amount);
        Image shot = view->capture(world);
        EXPECT_TRUE(is(pixel(shot, 100 + static_cast<int>(c.inside.x), 100 + static_cast<int>(c.inside.y)),
                       255, 255, 255));
        EXPECT_TRUE(is(pixel(shot, 100 + static_cast<int>(c.outside.x), 100 + static_cast<int>(c.outside.y)),
                       0, 0, 0));
        // The bar must be gone before the next case. The bottom half left from the third case, for
        // example, would whiten (100, 90), which the fourth case expects to be black.
        world.destroy(img.object());
        world.step_frame(1.0f / 60);
    }
}

TEST_F(InterfaceTest, AnEmptyFillDrawsNothingAndASimpleImageIgnoresTheFill) {
    FR_REQUIRE_GL(view);
    auto& empty = image("empty", {0, 0}, {100, 100}, {1, 1, 1, 1});
    empty.image_type = ui::ImageType::filled;
    empty.set_fill_amount(0);
    auto& simple = image("simple", {200, 0}, {300, 100}, {1, 1, 1, 1});
    // The image type is left at its default, so the amount must have no effect. The probe at (290,
    // 90) is 90% across and 90% up, where a tenth filled from the left or the bottom would not
    // reach.
    simple.set_fill_amount(0.1f);
    Image img = view->capture(world);
    EXPECT_TRUE(is(pixel(img, 50, 50), 0, 0, 0));
    EXPECT_TRUE(is(pixel(img, 290, 90), 255, 255, 255));
}

TEST_F(InterfaceTest, TextSitsWhereItsAlignmentPutsItAtItsPixelSize) {
    FR_REQUIRE_GL(view);
    auto& box = node("label", {20, 700}, {520, 900});
    auto& label = box.add_component<ui::TextLabel>();
    label.text = "00:10";
    label.font_size = 40;
    label.alignment = ui::TextAlignment::upper_left;
    Image img = view->capture(world);
    const Rgba black{0, 0, 0, 255};
    // The box's top is at 900, so a 40 pixel line belongs in the upper rows. Rows 820 to 839 are
    // left unprobed, which keeps the test from depending on the font's exact descent.
    EXPECT_GT(count_different(img, 20, 840, 200, 900, black), 100) << "ink at the top left of the box";
    EXPECT_EQ(count_different(img, 300, 700, 520, 900, black), 0) << "none on the right";
    EXPECT_EQ(count_different(img, 20, 700, 520, 820, black), 0) << "none below the first line";

    // Only the alignment changes between the two captures, so the second one also shows that the
    // text is laid out anew and not kept from the first picture.
    label.alignment = ui::TextAlignment::lower_right;
    img = view->capture(world);
    EXPECT_GT(count_different(img, 340, 700, 520, 760, black), 100);
    EXPECT_EQ(count_different(img, 20, 760, 520, 900, black), 0);

    // Crisp: the glyphs' stems are fully white, not smeared grey.
    int white = 0;
    // With a tolerance of 2 a pixel counts only from 253 up in each channel, so blurred edges add
    // nothing and only solid glyph interiors do.
    for (int y = 700; y < 760; ++y)
        for (int x = 340; x < 520; ++x) white += is(pixel(img, x, y), 255, 255, 255, 2);
    EXPECT_GT(white, 150);
}

TEST_F(InterfaceTest, OutlineAndShadowRingTheTextWithoutMovingIt) {
    FR_REQUIRE_GL(view);
    // Without this backdrop the background would be black, and the dark pixels of a ring or shadow
    // could not be told from it.
    image("sky", {0, 0}, {540, 960}, {0.5f, 0.7f, 1.0f, 1});  // a light backdrop, like the 3D view
    auto& box = node("label", {100, 400}, {440, 560});
    auto& label = box.add_component<ui::TextLabel>();
    label.text = "Level 1";
    label.font_size = 48;
    const Image plain = view->capture(world);
    // The backdrop's colour is read from the picture itself, at a point far from the label, so the
    // later comparison does not depend on how 0.5 and 0.7 round.
    const Rgba sky = pixel(plain, 5, 5);
    // The scanned area is the label's box grown by 20 pixels on each side, 100 - 20 = 80 to 440 +
    // 20 = 460 across, so a ring or shadow that spills over the box is still counted.
    auto dark = [](const Image& img) {
        int n = 0;
        for (int y = 380; y < 580; ++y)
            for (int x = 80; x < 460; ++x) n += is(pixel(img, x, y), 0, 0, 0, 30);
        return n;
    };
    auto white = [](const Image& img) {
        int n = 0;
        for (int y = 380; y < 580; ++y)
            for (int x = 80; x < 460; ++x) n += is(pixel(img, x, y), 255, 255, 255, 2);
        return n;
    };
    // Zero dark pixels without effects means that whatever is counted later comes from the outline
    // or the shadow.
    EXPECT_EQ(dark(plain), 0);

    label.outline_color = {0, 0, 0, 1};
    label.outline_width = 3;
    const Image ringed = view->capture(world);
    EXPECT_GT(dark(ringed), 400) << "a dark ring round the letters";
    // The slack is a tenth of the plain count, in whole pixels: a ring may touch the letters'
    // edges, but not cover or shift them.
    EXPECT_NEAR(white(ringed), white(plain), white(plain) / 10) << "the letters themselves stay white";
    EXPECT_EQ(count_different(ringed, 0, 0, 540, 370, sky), 0) << "nothing outside the text's neighbourhood";

    // The outline is switched off by its alpha while its width stays 3, so the next picture shows
    // the shadow alone. Rows count upwards, so an offset of -4 points down.
    label.outline_color = {0, 0, 0, 0};
    label.shadow_color = {0, 0, 0, 1};
    label.shadow_offset = {4, -4};
    const Image shadowed = view->capture(world);
    EXPECT_GT(dark(shadowed), 200) << "a shadow below and right of the letters";
    // A shadow is one shifted copy, mostly hidden behind the letters, so it darkens fewer pixels
    // than a ring on all sides.
    EXPECT_LT(dark(shadowed), dark(ringed));
}

TEST_F(InterfaceTest, TextSizeFollowsTheCanvasScale) {
    FR_REQUIRE_GL(view);
    canvas->get_component<ui::Canvas>()->reference_resolution = {1080, 1920};  // scale 0.5
    auto& box = node("label", {0, 0}, {1080, 1920});
    box.get_component<ui::RectNode>()->stretch_to_parent();
    auto& label = box.add_component<ui::TextLabel>();
    label.text = "H";
    label.font_size = 200;  // 100 pixels per em on this screen
    Image img = view->capture(world);
    // Both start outside the screen's rows, 0 to 959, so the first lit pixel sets both. If none is
    // lit, the height comes out as -1 - 2000 + 1 = -2000 and the check fails.
    int top = -1, bottom = 2000;
    for (int y = 0; y < 960; ++y)
        for (int x = 200; x < 340; ++x)
            if (pixel(img, x, y).r > 128) {
                top = std::max(top, y);
                bottom = std::min(bottom, y);
            }
    // Both rows are lit, hence the + 1. The expected height is 200 units * 0.5 scale * 0.73 = 73
    // pixels.
    const int cap_height = top - bottom + 1;
    EXPECT_NEAR(cap_height, 73, 3) << "DejaVu's capitals are 0.73 em tall";
}

TEST_F(InterfaceTest, PressedAndDisabledWidgetsAreTinted) {
    FR_REQUIRE_GL(view);
    auto& b = node("button", {100, 100}, {300, 200});
    // White makes the tint directly readable: pressed gives 0.78 * 255 = 199, and disabled,
    // blended half over black, gives 0.78 * 0.5 * 255 = 99.
    b.add_component<ui::Image>().color = {1, 1, 1, 1};
    auto& button = b.add_component<ui::Button>();
    Image img = view->capture(world);
    EXPECT_TRUE(is(pixel(img, 200, 150), 255, 255, 255)) << "normal";

    world.input().feed_press({200, 150});
    // The press is only fed to the input; the frame step lets the button take it in before the
    // capture.
    world.step_frame(1.0f / 60);
    img = view->capture(world);
    EXPECT_TRUE(is(pixel(img, 200, 150), 199, 199, 199, 3)) << "pressed: 0.78 grey";
    world.input().feed_release();
    // The release gets a step of its own, so the pressed state is over before the button is
    // disabled and the last probe sees only the disabled tint.
    world.step_frame(1.0f / 60);

    button.set_interactable(false);
    img = view->capture(world);
    EXPECT_TRUE(is(pixel(img, 200, 150), 99, 99, 99, 3)) << "disabled: 0.78 grey at half opacity over black";
}

TEST_F(InterfaceTest, RawImagesShowTheirTexture) {
    FR_REQUIRE_GL(view);
    auto& raw = node("icon", {100, 100}, {228, 228}).add_component<ui::RawImage>();
    raw.set_texture({"textures/ui/Sound_Off.png"});
    Image img = view->capture(world);
    render::Image file;
    std::string error;
    ASSERT_TRUE(load_image(FR_SOURCE_DIR "/assets/textures/ui/Sound_Off.png", file, error)) << error;
    // The expected colour comes from decoding the file separately, not from the renderer. Centre
    // is compared with centre: the node is 128 pixels wide, so its middle is 100 + 64 = 164.
    Rgba expected = pixel(file, file.width / 2, file.height / 2);
    EXPECT_TRUE(is(pixel(img, 164, 164), expected.r, expected.g, expected.b, 6));
}

TEST_F(InterfaceTest, WorldLabelsFaceTheCameraAtTheirObjects) {
    FR_REQUIRE_GL(view);
    Camera& cam = *world.find_object("Main Camera")->get_component<Camera>();
    cam.transform().set_position({0, 0, -10});
    auto& o = world.create_object("Number");
    o.transform().set_position({2, 2, 0});
    o.transform().set_euler_angles({0, 180, 0});  // turned away: the label still faces the camera
    auto& label = o.add_component<ui::TextLabel3D>();
    label.text = "7";
    label.character_size = 1;
    Image img = view->capture(world);
    // The camera's own projection tells where the object should appear, in the same bottom-left
    // pixel coordinates as the capture.
    Vec3 at = cam.world_to_screen_point({2, 2, 0});
    const Rgba black{0, 0, 0, 255};
    const int x = static_cast<int>(at.x), y = static_cast<int>(at.y);
    EXPECT_GT(count_different(img, x - 40, y - 40, x + 40, y + 40, black), 100);
    // The object is above the camera's axis, so y lies in the upper half of the screen and this
    // band is not empty. An empty one would count 0 and prove nothing.
    EXPECT_EQ(count_different(img, 0, 0, 540, y - 60, black), 0) << "nothing elsewhere";
}

TEST_F(InterfaceTest, WorldLabelsOfOneSizeShareADrawAndEachStillShows) {
    FR_REQUIRE_GL(view);
    Camera& cam = *world.find_object("Main Camera")->get_component<Camera>();
    cam.transform().set_position({0, 0, -10});
    // From the camera at z = -10, three labels are 10 units away and the last is 22, so its digit
    // appears at 10 / 22, about 0.45 of their size.
    const Vec3 spots[] = {{-2, 2, 0}, {2, 2, 0}, {0, -2, 0}, {0, -2, 12}};  // the last farther: smaller
    for (const Vec3 at : spots) {
        auto& o = world.create_object("Number");
        o.transform().set_position(at);
        auto& label = o.add_component<ui::TextLabel3D>();
        label.text = "5";
        label.character_size = 1;
    }
    Image img = view->capture(world);
    // The three at the same depth share their atlas and one draw; the far one needs another.
    EXPECT_EQ(view->renderer().last_frame().draw_calls, 2);
    const Rgba black{0, 0, 0, 255};
    for (const Vec3 at : spots) {
        const Vec3 p = cam.world_to_screen_point(at);
        const int x = static_cast<int>(p.x), y = static_cast<int>(p.y);
        // The window and threshold are smaller than for a single label, because the far digit has
        // to pass them too.
        EXPECT_GT(count_different(img, x - 20, y - 20, x + 20, y + 20, black), 30) << at.x << "," << at.y;
    }
}

TEST(TextLayout, LinesBreakAtNewlinesAndBeforeWordsThatWouldOverflow) {
    std::string error;
    auto font = Font::load_default(FR_SOURCE_DIR "/assets", error);
    ASSERT_TRUE(font) << error;
    const FontAtlas& a = font->atlas(20);
    // Widths are measured with the font instead of written as numbers: w + 1 holds "Tap to" with a
    // pixel to spare, but not "Tap to start", which therefore takes two lines when wrapping is on
    // and one when it is off.
    const float w = line_width(a, U"Tap to");
    struct Case {
        const char* text;
        float width;
        bool wrap;
        int lines;
    } cases[] = {
        {"Tap to start", 1000, true, 1},
        {"Tap to start", w + 1, true, 2},
        {"Tap to start", w + 1, false, 1},
        {"Tap\nto\nstart", 1000, true, 3},
        {"Extraordinarily", 10, true, 1},  // a word longer than the box stays whole
        {"", 100, true, 1},
    };
    for (const auto& c : cases) {
        TextBlock b = layout_text(a, c.text, {{0, 0}, {c.width, 100}, HAlign::left, VAlign::upper, c.wrap});
        EXPECT_EQ(b.lines, c.lines) << c.text;
    }
    TextBlock centred = layout_text(a, "ab", {{0, 0}, {200, 100}, HAlign::center, VAlign::middle, true});
    // The middle of a 200 by 100 box is (100, 50); the tolerance of 1 allows for the snapping to
    // whole pixels checked below.
    EXPECT_NEAR((centred.min.x + centred.max.x) / 2, 100, 1);
    EXPECT_NEAR((centred.min.y + centred.max.y) / 2, 50, 1);
    for (const GlyphQuad& g : centred.glyphs) {
        EXPECT_EQ(g.min.x, std::round(g.min.x)) << "glyphs sit on whole pixels";
        EXPECT_EQ(g.min.y, std::round(g.min.y));
    }
    // The euro sign takes three bytes in UTF-8 yet must give one code point. The byte 0xFF can
    // never occur in valid UTF-8 and becomes the replacement character U+FFFD.
    EXPECT_EQ(decode_utf8("a€\xff"), (std::u32string{U'a', U'€', 0xFFFD}));
}

TEST(TextLayout, ALayoutIntoKeptBuffersEqualsAFreshOneWhateverCameBefore) {
    // The interface and world text lay every label out into one kept block a frame.
    std::string error;
    auto font = Font::load_default(FR_SOURCE_DIR "/assets", error);
    ASSERT_TRUE(font) << error;
    const FontAtlas& a = font->atlas(20);
    const float w = line_width(a, U"Tap to");
    const TextBox narrow{{0, 0}, {w + 1, 100}, HAlign::left, VAlign::upper, true};
    // Opposite alignment and a far larger width than the narrow box, so anything left over from
    // the case before would move glyphs or change the line count.
    const TextBox wide{{0, 0}, {1000, 100}, HAlign::right, VAlign::lower, true};
    struct Case {
        const char* text;
        TextBox box;
    } cases[] = {
        {"Tap to start the level now", narrow}, {"ab", wide},     {"", narrow},
        {"  Tap   to  start ", narrow},         {"x\n\ny", wide}, {"Tap to\nstart", narrow},
    };
    // Both live outside the loop on purpose: each case overwrites the results of the one before.
    // The texts grow and shrink, and the empty one follows "ab", whose glyphs must not remain.
    TextBlock kept;
    TextLayoutScratch scratch;
    for (const auto& c : cases) {
        layout_text(a, c.text, c.box, kept, scratch);
        const TextBlock fresh = layout_text(a, c.text, c.box);
        EXPECT_EQ(kept.lines, fresh.lines) << c.text;
        EXPECT_EQ(kept.min.x, fresh.min.x) << c.text;
        EXPECT_EQ(kept.max.y, fresh.max.y) << c.text;
        // A fatal check, because the loop below indexes both lists by the kept one's size.
        ASSERT_EQ(kept.glyphs.size(), fresh.glyphs.size()) << c.text;
        for (std::size_t g = 0; g < kept.glyphs.size(); ++g)
            EXPECT_EQ(kept.glyphs[g].min.x, fresh.glyphs[g].min.x);
    }
    // Spaces: inside a line they stay, before a wrapped line's first word they go.
    layout_text(a, "  Tap   to  start ", narrow, kept, scratch);
    // The three spaces in "Tap   to" make it wider than "Tap to" plus one pixel, so each word gets
    // a line of its own.
    EXPECT_EQ(kept.lines, 3);
    // The leading spaces must not push the first glyph right: it starts where a lone "Tap" does.
    EXPECT_EQ(kept.glyphs.front().min.x, layout_text(a, "Tap", narrow).glyphs.front().min.x);
}
