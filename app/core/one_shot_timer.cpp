#include "app/core/one_shot_timer.h"

#include <QTimer>

namespace ventrale {

namespace {

class PreciseTimer : public OneShotTimer {
public:
    explicit PreciseTimer(std::function<void()> timeout) {
        m_timer.setSingleShot(true);
        m_timer.setTimerType(Qt::PreciseTimer);
        QObject::connect(&m_timer, &QTimer::timeout, std::move(timeout));
    }
    void setInterval(std::chrono::milliseconds interval) override { m_timer.setInterval(interval); }
    void start() override { m_timer.start(); }
    void stop() override { m_timer.stop(); }

private:
    QTimer m_timer;
};

} // namespace

std::unique_ptr<OneShotTimer> makePreciseTimer(std::function<void()> timeout) {
    return std::make_unique<PreciseTimer>(std::move(timeout));
}

} // namespace ventrale
