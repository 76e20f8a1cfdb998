#pragma once

#include <QWidget>

namespace ventrale {

// One line of text that never wraps: drawn at its font's size when it fits, else at the largest
// smaller size that fits, aligned to the trailing edge.
class FittedLabel : public QWidget {
    Q_OBJECT
public:
    explicit FittedLabel(QWidget* parent = nullptr);

    QString text() const { return m_text; }
    void setText(const QString& text);
    // The pixel size the text is drawn at in the current width.
    int fittedPixelSize() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QFont fittedFont() const;

    QString m_text;
};

} // namespace ventrale
