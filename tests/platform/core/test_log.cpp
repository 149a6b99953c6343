/*
 * Runs log calls under a LogCapture and checks the lines it collected, so no test has to read the
 * terminal. One test covers how a level turns into a text prefix and when colour codes appear. The
 * other feeds text from outside the program through the logger and expects one printable line of
 * valid UTF-8 back.
 */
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

TEST(Log, OutsideTextsAreEscapedToOnePrintableLineOfValidUtf8) {
    struct Case {
        std::string in;
        std::string logged;
    };
    // A newline stays only when a tab follows it. In "x\n\n\ty" the first newline is followed by
    // another newline and is escaped, while the second precedes the tab and is kept. The \x01
    // literal is split because the hex escape would otherwise swallow the following d.
    const Case cases[] = {
        {"plain text stays", "plain text stays"},
        {"caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x8D\x8E",
         "caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x8D\x8E"},  // valid UTF-8 kept
        {"DE}\n[HV GDPR] GDPR already responded",
         "DE}\\n[HV GDPR] GDPR already responded"},  // no forged line
        {"a\rb\tc\x01"
         "d\x7f",
         "a\\rb\\tc\\u0001d\\u007f"},
        {"status :\n\tATT : False", "status :\n\tATT : False"},  // an indented continuation stays
        {"x\n\n\ty", "x\\n\n\ty"},
        {"bad \xFF byte", "bad \xEF\xBF\xBD byte"},
        {"cut \xE2\x82", "cut \xEF\xBF\xBD\xEF\xBF\xBD"},  // a truncated sequence: one mark per byte
        {"over-long \xC0\xAF", "over-long \xEF\xBF\xBD\xEF\xBF\xBD"},  // non-shortest forms are invalid
        {"surrogate \xED\xA0\x80", "surrogate \xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},
    };
    fr::log::LogCapture capture;
    // Only the terminal output is switched off; the capture still receives the lines.
    fr::log::set_stdout_enabled(false);
    for (const auto& c : cases) {
        capture.clear();
        fr::log::error("Localisation found : {" + c.in);
        ASSERT_EQ(capture.texts().size(), 1u);
        EXPECT_EQ(capture.texts()[0], "Localisation found : {" + c.logged) << c.in;
    }
    fr::log::set_stdout_enabled(true);
}
