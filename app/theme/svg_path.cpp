#include "app/theme/svg_path.h"

#include <QRegularExpression>

#include <cctype>
#include <cstdlib>
#include <string>
#include <vector>

namespace ventrale {

namespace {

// Reads the "d" attribute of one path, command by command; a command letter may be followed by
// several sets of numbers, each a repetition of it (a move's further pairs are lines).
class PathDataReader {
public:
    explicit PathDataReader(std::string data)
        : m_data(std::move(data)) {}

    bool readInto(QPainterPath& path) {
        char command = 0;
        for (;;) {
            skipSeparators();
            if (m_at == m_data.size())
                return true;
            const char next = m_data[m_at];
            if (std::isalpha(static_cast<unsigned char>(next))) {
                command = next;
                ++m_at;
            } else if (command == 0 || command == 'Z' || command == 'z') {
                return false; // numbers with no command to repeat
            } else if (command == 'M') {
                command = 'L';
            } else if (command == 'm') {
                command = 'l';
            }
            if (!apply(command, path))
                return false;
        }
    }

private:
    bool apply(char command, QPainterPath& path) {
        const bool relative = std::islower(static_cast<unsigned char>(command));
        const QPointF origin = relative ? m_current : QPointF();
        QPointF point;
        QPointF control;
        switch (std::toupper(static_cast<unsigned char>(command))) {
        case 'M':
            if (!readPoint(point))
                return false;
            m_current = m_subpathStart = origin + point;
            path.moveTo(m_current);
            break;
        case 'L':
            if (!readPoint(point))
                return false;
            m_current = origin + point;
            path.lineTo(m_current);
            break;
        case 'H': {
            double x = 0;
            if (!readNumber(x))
                return false;
            m_current.setX(origin.x() + x);
            path.lineTo(m_current);
            break;
        }
        case 'V': {
            double y = 0;
            if (!readNumber(y))
                return false;
            m_current.setY(origin.y() + y);
            path.lineTo(m_current);
            break;
        }
        case 'Q':
            if (!readPoint(control) || !readPoint(point))
                return false;
            quadTo(path, origin + control, origin + point);
            return true; // keeps its control point for a following T
        case 'T':
            if (!readPoint(point))
                return false;
            // The control point mirrors the last curve's through the current point.
            quadTo(path, m_lastControl ? 2 * m_current - *m_lastControl : m_current, origin + point);
            return true;
        case 'Z':
            path.closeSubpath();
            m_current = m_subpathStart;
            break;
        default:
            return false;
        }
        m_lastControl.reset();
        return true;
    }

    void quadTo(QPainterPath& path, QPointF control, QPointF end) {
        path.quadTo(control, end);
        m_lastControl = control;
        m_current = end;
    }

    bool readPoint(QPointF& point) {
        double x = 0;
        double y = 0;
        if (!readNumber(x) || !readNumber(y))
            return false;
        point = QPointF(x, y);
        return true;
    }

    // A number ends where it can no longer go on: "600.5-379.5" is two, ".5.5" too.
    bool readNumber(double& value) {
        skipSeparators();
        const std::size_t start = m_at;
        auto digits = [this] {
            const std::size_t from = m_at;
            while (m_at < m_data.size() && std::isdigit(static_cast<unsigned char>(m_data[m_at])))
                ++m_at;
            return m_at > from;
        };
        if (m_at < m_data.size() && (m_data[m_at] == '-' || m_data[m_at] == '+'))
            ++m_at;
        bool any = digits();
        if (m_at < m_data.size() && m_data[m_at] == '.') {
            ++m_at;
            any = digits() || any;
        }
        if (!any)
            return false;
        if (m_at < m_data.size() && (m_data[m_at] == 'e' || m_data[m_at] == 'E')) {
            ++m_at;
            if (m_at < m_data.size() && (m_data[m_at] == '-' || m_data[m_at] == '+'))
                ++m_at;
            if (!digits())
                return false;
        }
        value = std::strtod(m_data.substr(start, m_at - start).c_str(), nullptr);
        return true;
    }

    void skipSeparators() {
        while (m_at < m_data.size() &&
               (m_data[m_at] == ',' || std::isspace(static_cast<unsigned char>(m_data[m_at]))))
            ++m_at;
    }

    std::string m_data;
    std::size_t m_at = 0;
    QPointF m_current;
    QPointF m_subpathStart;
    std::optional<QPointF> m_lastControl;
};

std::optional<QRectF> readViewBox(const QString& svg) {
    static const QRegularExpression viewBox(QStringLiteral("<svg\\b[^>]*\\sviewBox=\"([^\"]*)\""));
    const QRegularExpressionMatch match = viewBox.match(svg);
    if (!match.hasMatch())
        return std::nullopt;
    static const QRegularExpression separators(QStringLiteral("[\\s,]+"));
    const QStringList parts = match.captured(1).split(separators, Qt::SkipEmptyParts);
    if (parts.size() != 4)
        return std::nullopt;
    double values[4];
    for (int i = 0; i < 4; ++i) {
        bool ok = false;
        values[i] = parts[i].toDouble(&ok);
        if (!ok)
            return std::nullopt;
    }
    if (values[2] <= 0 || values[3] <= 0)
        return std::nullopt;
    return QRectF(values[0], values[1], values[2], values[3]);
}

} // namespace

std::optional<SvgShape> readSvgShape(const QByteArray& svg) {
    const QString text = QString::fromUtf8(svg);
    const std::optional<QRectF> viewBox = readViewBox(text);
    if (!viewBox)
        return std::nullopt;
    static const QRegularExpression pathData(QStringLiteral("<path\\b[^>]*\\sd=\"([^\"]*)\""));
    SvgShape shape{*viewBox, {}};
    shape.outline.setFillRule(Qt::WindingFill);
    bool anyPath = false;
    for (QRegularExpressionMatchIterator it = pathData.globalMatch(text); it.hasNext();) {
        if (!PathDataReader(it.next().captured(1).toStdString()).readInto(shape.outline))
            return std::nullopt;
        anyPath = true;
    }
    if (!anyPath)
        return std::nullopt;
    return shape;
}

} // namespace ventrale
