// Clip asset files are cached per world: a world reads a file once, the next world (the next
// run, the next test) reads it afresh without any reset, and a failed load is not kept.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <string>

#include "platform/anim/clip.hpp"
#include "platform/core/world.hpp"

using namespace fr;
using namespace fr::anim;

namespace {

class ClipFileTest : public ::testing::Test {
  protected:
    void SetUp() override {
        std::random_device rd;
        dir = std::filesystem::temp_directory_path() / ("fr_clips_" + std::to_string(rd()));
        std::filesystem::create_directories(dir);
        file = dir / "clips.json";
    }
    void TearDown() override { std::filesystem::remove_all(dir); }
    void write(const std::string& text) { std::ofstream(file) << text; }
    static std::string clip_named(const std::string& name) {
        return R"({"clips": [{"name": ")" + name + R"(", "tracks": []}]})";
    }
    std::string first_name(World& world) {
        std::string error;
        auto clips = load_clip_file(world, file, error);
        return clips && !clips->empty() ? clips->front().name : "error: " + error;
    }
    std::filesystem::path dir, file;
};

TEST_F(ClipFileTest, EachWorldKeepsWhatItReadAndTheNextWorldReadsAfresh) {
    write(clip_named("walk"));
    {
        World first;
        EXPECT_EQ(first_name(first), "walk");
        write(clip_named("run"));
        EXPECT_EQ(first_name(first), "walk");  // read once per world
        EXPECT_EQ(first.system<ClipFileCache>().size(), 1u);
    }
    World second;
    EXPECT_EQ(first_name(second), "run");
}

TEST_F(ClipFileTest, AFailedLoadIsNotKept) {
    write(R"({"clips": [{"name": "walk", "trcks": []}]})");
    World world;
    EXPECT_NE(first_name(world).find("clips.json"), std::string::npos);
    EXPECT_EQ(world.system<ClipFileCache>().size(), 0u);
    write(clip_named("walk"));
    EXPECT_EQ(first_name(world), "walk");
}

}  // namespace
