#include "platform/core/log.hpp"

#include <gtest/gtest.h>

using namespace fr;

TEST(Log, LinesReachCaptureWithLevelsAndPlainPrefixes) {
    log::LogCapture capture;
    log::info("Checkpoint!");
    log::warning("missing clip");
    log::error("bad file");
    log::colored("[HV Core] ready", "cyan");
    ASSERT_EQ(capture.lines().size(), 4u);
    EXPECT_EQ(capture.texts()[0], "Checkpoint!");
    EXPECT_EQ(log::format_line(capture.lines()[1], false), "warning: missing clip");
    EXPECT_EQ(log::format_line(capture.lines()[2], false), "error: bad file");
    EXPECT_EQ(log::format_line(capture.lines()[3], false), "[HV Core] ready") << "no colour off a terminal";
    EXPECT_EQ(log::format_line(capture.lines()[3], true), "\x1b[36m[HV Core] ready\x1b[0m");
    EXPECT_TRUE(capture.contains("clip"));
}
