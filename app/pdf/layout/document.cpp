#include "app/pdf/layout/document.h"

#include "app/pdf/layout/image.h"

namespace ventrale::layout {

UnplaceableBlockError::UnplaceableBlockError(double blockHeight, double contentHeight, QString source)
    : std::runtime_error(
          QStringLiteral("A block %1 pt tall does not fit in the page's content height of %2 pt")
              .arg(blockHeight, 0, 'f', 2)
              .arg(contentHeight, 0, 'f', 2)
              .toStdString())
    , m_blockHeight(blockHeight)
    , m_contentHeight(contentHeight)
    , m_source(std::move(source)) {}

bool isDrawableImage(const QByteArray& data) {
    return decodeImage(data) != nullptr;
}

} // namespace ventrale::layout
