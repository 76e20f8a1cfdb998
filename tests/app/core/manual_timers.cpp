#include "manual_timers.h"

#include <algorithm>
#include <optional>

namespace ventrale {

class ManualTimers::Timer : public OneShotTimer {
public:
    Timer(ManualTimers& clock, std::function<void()> timeout)
        : m_clock(clock)
        , m_timeout(std::move(timeout)) {
        m_clock.m_timers.push_back(this);
    }
    ~Timer() override { std::erase(m_clock.m_timers, this); }

    void setInterval(std::chrono::milliseconds interval) override { m_interval = interval; }
    void start() override { m_due = m_clock.m_now + m_interval; }
    void stop() override { m_due.reset(); }

    std::optional<std::chrono::milliseconds> due() const { return m_due; }
    void fire() {
        m_due.reset();
        m_timeout();
    }

private:
    ManualTimers& m_clock;
    std::function<void()> m_timeout;
    std::chrono::milliseconds m_interval{0};
    std::optional<std::chrono::milliseconds> m_due;
};

TimerFactory ManualTimers::factory() {
    return [this](std::function<void()> timeout) -> std::unique_ptr<OneShotTimer> {
        return std::make_unique<Timer>(*this, std::move(timeout));
    };
}

void ManualTimers::advance(std::chrono::milliseconds step) {
    const std::chrono::milliseconds end = m_now + step;
    for (;;) {
        Timer* next = nullptr;
        for (Timer* timer : m_timers)
            if (timer->due() && *timer->due() <= end && (!next || *timer->due() < *next->due()))
                next = timer;
        if (!next)
            break;
        m_now = *next->due();
        next->fire();
    }
    m_now = end;
}

int ManualTimers::armed() const {
    return int(std::count_if(m_timers.begin(), m_timers.end(),
                             [](const Timer* timer) { return timer->due().has_value(); }));
}

} // namespace ventrale
