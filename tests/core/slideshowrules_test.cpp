/*
 * Checks the slide show's decisions as plain functions of numbers and texts, without a window, a
 * timer or pictures. The settings' texts give the interval and the flags, nextSlide picks the
 * following position, and readAheadSlide names the picture worth decoding early. Positions count
 * from 0, and -1 means that nothing is selected.
 */
#include "core/slideshowrules.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace kelvaro {
namespace {

TEST(SlideInterval, SecondsTextBecomesMillisecondsWithinBounds) {
    // Valid times are held between 100 and 99000 ms, so "0.04", which is 40 ms, is raised to 100.
    // Zero, negative and unreadable texts are not clamped but fall back to 1000.
    const struct {
        std::string seconds;
        int ms;
    } cases[] = {
        {"2", 2000},   {".5", 500},    {"0.5", 500},  {" 3 ", 3000}, {"+4", 4000}, {"1.25", 1250},
        {"99", 99000}, {"150", 99000}, {"0.1", 100},  {"0.04", 100}, {"", 1000},   {"   ", 1000},
        {"abc", 1000}, {"5s", 1000},   {"1e3", 1000}, {"0", 1000},   {"-1", 1000}, {"-0.5", 1000},
        {"nan", 1000}, {"inf", 1000},  {".", 1000},   {"1,5", 1000},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("seconds \"" + c.seconds + "\"");
        EXPECT_EQ(slideIntervalMs(c.seconds), c.ms);
    }
}

TEST(SlideSettings, ComparedAsNumbersWithOne) {
    // The whole text must be a number equal to 1: "1.0" and "01" pass, "1x" has a rest, and "0.99"
    // is not rounded up.
    const struct {
        std::string value;
        bool one;
    } cases[] = {
        {"1", true},  {" 1", true},  {"1.0", true}, {"01", true},   {"+1", true},  {"0", false},
        {"2", false}, {"-1", false}, {"", false},   {"yes", false}, {"1x", false}, {"0.99", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("setting \"" + c.value + "\"");
        EXPECT_EQ(settingIsOne(c.value), c.one);
    }
}

TEST(SlideStep, NextPositionLoopOrEnd) {
    // After position 2 of 3 the next would be 3, which is past the end, so a loop goes to 0 and a
    // plain show gets nullopt. An empty list has no next slide even when looping.
    const struct {
        int selected, count;
        bool loop;
        std::optional<int> next;
    } cases[] = {
        {0, 3, false, 1},
        {1, 3, false, 2},
        {2, 3, false, std::nullopt},
        {2, 3, true, 0},
        {0, 1, true, 0},
        {0, 1, false, std::nullopt},
        {-1, 3, false, 0},
        {0, 0, true, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << c.selected << " of " << c.count << (c.loop ? " looping" : ""));
        EXPECT_EQ(nextSlide(c.selected, c.count, c.loop), c.next);
    }
}

TEST(SlideReadAhead, FollowsTheShowOrTheUsersDirection) {
    // Only without a show does the last move set the direction: from 3 to 2 gives 1. A show goes
    // forward regardless, so from 1 to 0 of 2 gives 1. With one looping picture nextSlide returns
    // 0, but here the result is nullopt, since that picture is already the selected one.
    const struct {
        int previous, selected, count;
        bool show, loop;
        std::optional<int> ahead;
    } cases[] = {
        {-1, 0, 4, false, false, 1},           // first selection: the one below
        {1, 2, 4, false, false, 3},            // stepping down
        {3, 2, 4, false, false, 1},            // stepping up
        {1, 0, 4, false, false, std::nullopt}, // up at the top
        {2, 3, 4, false, false, std::nullopt}, // down at the bottom
        {1, 0, 2, true, true, 1},              // a looping show wrapped round
        {2, 3, 4, true, true, 0},              // a looping show about to wrap
        {2, 3, 4, true, false, std::nullopt},  // a show about to end
        {0, 0, 1, true, true, std::nullopt},   // one picture: nothing else to decode
        {-1, -1, 4, false, false, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.previous << " -> " << c.selected << " of " << c.count
                                        << (c.show ? " show" : "") << (c.loop ? " loop" : ""));
        EXPECT_EQ(readAheadSlide(c.previous, c.selected, c.count, c.show, c.loop), c.ahead);
    }
}

} // namespace
} // namespace kelvaro
