#include "app/theme/icons.h"

#include "app/theme/svg_path.h"

#include <QFile>
#include <QGuiApplication>
#include <QHash>
#include <QIconEngine>
#include <QPainter>
#include <QPixmap>
#include <QPixmapCache>

#include <algorithm>

namespace ventrale {

namespace {

// Each drawing is read once: its icon is made again in every colour the theme passes through.
// Icons live on the interface thread only.
std::optional<SvgShape> readIconShape(const QString& path) {
    static QHash<QString, std::optional<SvgShape>> shapes;
    if (const auto known = shapes.constFind(path); known != shapes.constEnd())
        return *known;
    QFile file(path);
    std::optional<SvgShape> shape;
    if (file.open(QIODevice::ReadOnly))
        shape = readSvgShape(file.readAll());
    shapes.insert(path, shape);
    return shape;
}

// Fills the drawing's outline at exactly the requested pixel size in the tint, so every device
// pixel ratio gets a sharp image instead of a scaled bitmap.
class TintedSvgIconEngine : public QIconEngine {
public:
    TintedSvgIconEngine(QString path, QColor colour)
        : TintedSvgIconEngine(path, readIconShape(path), std::move(colour)) {}

    QIconEngine* clone() const override { return new TintedSvgIconEngine(m_path, m_shape, m_colour); }

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override {
        const qreal ratio = painter->device() ? painter->device()->devicePixelRatioF() : 1.0;
        const QPixmap image = scaledPixmap((QSizeF(rect.size()) * ratio).toSize(), mode, state, ratio);
        painter->drawPixmap(rect, image);
    }

    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
        return scaledPixmap(size, mode, state, 1.0);
    }

    // QIcon asks with the size already in device pixels; scale only labels the result.
    QPixmap scaledPixmap(const QSize& pixels, QIcon::Mode mode, QIcon::State, qreal scale) override {
        if (pixels.isEmpty())
            return {};
        const QColor tint = mode == QIcon::Disabled ? disabled(m_colour) : m_colour;
        const QString key = QStringLiteral("ventrale-icon:%1:%2x%3:%4")
                                .arg(m_path)
                                .arg(pixels.width())
                                .arg(pixels.height())
                                .arg(tint.rgba(), 8, 16);
        QPixmap cached;
        if (!QPixmapCache::find(key, &cached)) {
            cached = render(pixels, tint);
            QPixmapCache::insert(key, cached);
        }
        cached.setDevicePixelRatio(scale);
        return cached;
    }

    QSize actualSize(const QSize& size, QIcon::Mode, QIcon::State) override { return size; }
    QString key() const override { return QStringLiteral("ventrale-tinted-svg"); }
    bool isNull() override { return !m_shape; }

private:
    TintedSvgIconEngine(QString path, std::optional<SvgShape> shape, QColor colour)
        : m_path(std::move(path))
        , m_shape(std::move(shape))
        , m_colour(std::move(colour)) {}

    static QColor disabled(QColor colour) {
        colour.setAlphaF(colour.alphaF() * 0.38f);
        return colour;
    }

    QPixmap render(const QSize& pixels, const QColor& tint) const {
        QPixmap image(pixels);
        image.fill(Qt::transparent);
        if (!m_shape)
            return image;
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        // A box wider than tall (a button's icon with room before its label) gets the glyph as a
        // square at its leading edge.
        const qreal side = std::min(pixels.width(), pixels.height());
        const qreal x = QGuiApplication::layoutDirection() == Qt::RightToLeft ? pixels.width() - side : 0;
        const QRectF& box = m_shape->viewBox;
        painter.translate(x, (pixels.height() - side) / 2);
        painter.scale(side / box.width(), side / box.height());
        painter.translate(-box.topLeft());
        painter.fillPath(m_shape->outline, tint);
        return image;
    }

    QString m_path;
    std::optional<SvgShape> m_shape;
    QColor m_colour;
};

} // namespace

QIcon themedIcon(const QString& name, const QColor& colour) {
    return QIcon(new TintedSvgIconEngine(QStringLiteral(":/icons/") + name + QStringLiteral(".svg"), colour));
}

QIcon applicationIcon() {
    QIcon icon;
    for (const int size : {16, 22, 24, 32, 48, 64, 128, 256})
        icon.addFile(QStringLiteral(":/icons/app/hicolor/%1x%1/apps/com.korvani.Ventrale.png").arg(size),
                     QSize(size, size));
    return icon;
}

} // namespace ventrale
