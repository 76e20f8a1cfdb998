#pragma once

#include <chrono>
#include <functional>
#include <memory>

namespace ventrale {

// A restartable one-shot timer. start() arms it for its interval from now, also when it is armed
// already; once the interval has passed it disarms and calls its timeout, once. stop() disarms it.
class OneShotTimer {
public:
    virtual ~OneShotTimer() = default;
    virtual void setInterval(std::chrono::milliseconds interval) = 0;
    virtual void start() = 0;
    virtual void stop() = 0;
};

// Makes a timer that calls timeout on the thread that made it.
using TimerFactory = std::function<std::unique_ptr<OneShotTimer>(std::function<void()> timeout)>;

// A single-shot QTimer of the precise kind: a coarse one may fire up to 5 % early.
std::unique_ptr<OneShotTimer> makePreciseTimer(std::function<void()> timeout);

} // namespace ventrale
