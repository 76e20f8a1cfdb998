#pragma once

#include <QLabel>

#include <array>

namespace ventrale {

// A label whose text wraps. A layout asks it for its height at the same few widths many times
// while a window is built, and QLabel lays its text out afresh for each question: the answers for
// the last widths are kept while text, font, margins, indent, alignment and direction stay the
// same.
class WrappedLabel : public QLabel {
public:
    explicit WrappedLabel(QWidget* parent = nullptr);

    int heightForWidth(int width) const override;

private:
    struct Answer {
        int width = -1;
        int height = 0;
    };

    struct Basis {
        QString text;
        QFont font;
        QMargins margins;
        int margin = 0;
        int indent = -1;
        Qt::Alignment alignment;
        Qt::LayoutDirection direction = Qt::LeftToRight;
        bool operator==(const Basis&) const = default;
    };

    Basis basis() const;

    mutable Basis m_basis;
    mutable std::array<Answer, 4> m_answers;
    mutable size_t m_next = 0;
};

} // namespace ventrale
