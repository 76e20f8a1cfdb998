#pragma once

#include <QWidget>

#include <chrono>

class QLabel;
class QTimer;

namespace ventrale {

// The message bar at the bottom of a screen: a short text on the inverse surface, centred, shown
// for a fixed time with no action. It floats over its parent, whatever page that shows, and keeps
// itself at the bottom when the parent is resized. A new message replaces the one showing.
class MessageBar : public QWidget {
    Q_OBJECT
public:
    static constexpr std::chrono::milliseconds defaultDuration{4000};

    explicit MessageBar(QWidget* parent);

    void showMessage(const QString& text);
    QString message() const;
    void setDuration(std::chrono::milliseconds duration);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void applyColours();
    void placeAtBottom();

    QLabel* m_text = nullptr;
    QTimer* m_timer = nullptr;
};

// Shows text in the message bar of the window that holds anchor; nothing when there is none.
void showTransientMessage(const QWidget* anchor, const QString& text);

} // namespace ventrale
