// The per-refresh task's timing rule: the next wake-up is one period on,
// nudged toward the vertical blank by 30 % of the beam's distance from it
// when the wake-up came on time.
#include "engine/graphics/QN_DisplayTask.h"

#include <gtest/gtest.h>

TEST(NextVBLWakeUp, NudgesAnOnTimeWakeUpTowardTheBlank) {
    constexpr double kPeriod = 1.0 / 75;
    constexpr int32_t kHeight = 768;
    constexpr double kLineRate = 75.0 * kHeight;
    const struct {
        double late; // seconds after the wake-up's time
        int32_t beam;
        double lines; // the correction, in lines' time, added to the period
    } cases[] = {
        {0, 700, 0.3 * 68}, // short of the blank: later by 30 % of 68 lines
        {0, 10, -0.3 * 10}, // past it: earlier by 30 % of 10 lines
        {0, 0, 0},          // on the blank (and always here: no beam position)
        {0.099 * kPeriod, 10, -0.3 * 10},
        {0.1 * kPeriod, 10, 0}, // late by a tenth of a period: no correction
        {-0.2 * kPeriod, 700, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "late " << c.late << " beam " << c.beam);
        const double next = 100.0;
        EXPECT_NEAR(NextVBLWakeUp(next, next + c.late, kPeriod, kLineRate, c.beam, kHeight),
                    next + kPeriod + c.lines / kLineRate, 1e-12);
    }
}
