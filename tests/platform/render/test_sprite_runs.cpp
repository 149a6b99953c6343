// The interface's sprite runs: a piece joins the latest earlier run of its texture only when it
// overlaps nothing drawn after that run, so the blending order of every pixel is kept while side
// by side panels, icons and labels share their draws.

#include "platform/render/sprite_runs.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace fr;
using namespace fr::render;

namespace {

struct PieceSpec {
    char name;  // also its texture: pieces named alike share one
    Vec2 min, max;
    SpriteTexture kind = SpriteTexture::rgba;
};

/// The runs as strings of piece names, in drawing order ("Aa|B": a run of A then a, then B).
std::string runs_of(const std::vector<PieceSpec>& pieces) {
    SpriteRuns runs;
    for (const PieceSpec& p : pieces) {
        auto& out = runs.begin(static_cast<unsigned>(std::toupper(p.name)), p.kind);
        // One quad; its name rides in the colour so the arranged vertices can be read back.
        const float tag = static_cast<float>(p.name);
        auto v = [&](float x, float y) { out.push_back({x, y, 0, 0, 0, tag, 0, 0, 1}); };
        v(p.min.x, p.min.y), v(p.max.x, p.min.y), v(p.max.x, p.max.y);
        v(p.min.x, p.min.y), v(p.max.x, p.max.y), v(p.min.x, p.max.y);
    }
    std::string out;
    runs.flush([&](unsigned, SpriteTexture, const std::vector<SpriteVertex>& vertices, std::size_t first,
                   std::size_t count) {
        if (!out.empty()) out += '|';
        for (std::size_t i = first; i < first + count; i += 6) out += static_cast<char>(vertices[i].r);
    });
    return out;
}

}  // namespace

TEST(SpriteRuns, PiecesShareARunOfTheirTextureWhereNoOverlapStandsBetween) {
    const struct {
        const char* what;
        std::vector<PieceSpec> pieces;
        const char* runs;
    } cases[] = {
        {"panels and labels side by side",
         {{'a', {0, 0}, {100, 40}},
          {'b', {10, 10}, {90, 30}},
          {'a', {200, 0}, {300, 40}},
          {'b', {210, 10}, {290, 30}}},
         "aa|bb"},
        {"a label over its own panel keeps to the panel's run order",
         {{'a', {0, 0}, {100, 40}}, {'b', {10, 10}, {90, 30}}, {'b', {10, 50}, {90, 60}}},
         "a|bb"},
        {"a panel over the label cannot move under it",
         {{'a', {0, 0}, {100, 40}}, {'b', {10, 10}, {90, 30}}, {'a', {50, 0}, {150, 40}}},
         "a|b|a"},
        {"a piece overlapping only its own run's pieces joins it",
         {{'a', {0, 0}, {100, 40}}, {'b', {300, 0}, {400, 40}}, {'a', {50, 20}, {150, 60}}},
         "aa|b"},
        {"an overlap further back stops the search",
         {{'a', {0, 0}, {100, 40}},
          {'b', {300, 0}, {400, 40}},
          {'c', {500, 0}, {600, 40}},
          {'b', {0, 0}, {50, 40}},
          {'a', {20, 0}, {40, 40}}},
         "a|bb|c|a"},
        {"pieces a pixel apart count as touching",
         {{'a', {0, 0}, {100, 40}}, {'b', {100.5f, 0}, {200, 40}}, {'a', {200.5f, 0}, {300, 40}}},
         "a|b|a"},
        {"two pixels apart they do not",
         {{'a', {0, 0}, {100, 40}}, {'b', {102, 0}, {200, 40}}, {'a', {202, 0}, {300, 40}}},
         "aa|b"},
    };
    for (const auto& c : cases) EXPECT_EQ(runs_of(c.pieces), c.runs) << c.what;
}

TEST(SpriteRuns, TheSameTextureReadAsCoverageIsAnotherRunAndEmptyPiecesDrawNothing) {
    const std::vector<PieceSpec> kinds = {{'a', {0, 0}, {10, 10}},
                                          {'a', {100, 0}, {110, 10}, SpriteTexture::alpha}};
    EXPECT_EQ(runs_of(kinds), "a|a");

    SpriteRuns runs;
    runs.begin(1, SpriteTexture::rgba);  // nothing pushed
    int draws = 0;
    runs.flush([&](unsigned, SpriteTexture, const std::vector<SpriteVertex>&, std::size_t, std::size_t) {
        ++draws;
    });
    EXPECT_EQ(draws, 0);
    runs.clear();
    EXPECT_EQ(runs.pieces(), 0u);
}
