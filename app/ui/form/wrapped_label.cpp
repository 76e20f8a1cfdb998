#include "app/ui/form/wrapped_label.h"

namespace ventrale {

WrappedLabel::WrappedLabel(QWidget* parent)
    : QLabel(parent) {
    setWordWrap(true);
}

WrappedLabel::Basis WrappedLabel::basis() const {
    return {text(), font(), contentsMargins(), margin(), indent(), alignment(), layoutDirection()};
}

int WrappedLabel::heightForWidth(int width) const {
    Basis current = basis();
    if (!(current == m_basis)) {
        m_basis = std::move(current);
        m_answers.fill({});
    }
    for (const Answer& answer : m_answers)
        if (answer.width == width)
            return answer.height;
    const int height = QLabel::heightForWidth(width);
    m_answers[m_next] = {width, height};
    m_next = (m_next + 1) % m_answers.size();
    return height;
}

} // namespace ventrale
