#pragma once

#include "app/core/one_shot_timer.h"

#include <chrono>
#include <vector>

namespace ventrale {

// One-shot timers on a clock that moves only when a test advances it: debouncing can be watched
// to the millisecond without waiting. Must outlive the timers it makes.
class ManualTimers {
public:
    TimerFactory factory();

    // Moves the clock on by step, firing each timer that falls due on the way at its own moment,
    // in order; a timer armed by a timeout fires too when it falls due within the step.
    void advance(std::chrono::milliseconds step);
    // How many timers are armed.
    int armed() const;

private:
    class Timer;

    std::chrono::milliseconds m_now{0};
    std::vector<Timer*> m_timers;
};

} // namespace ventrale
