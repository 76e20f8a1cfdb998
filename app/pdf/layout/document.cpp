#include "app/pdf/layout/document.h"

#include "app/pdf/layout/page_flow.h"
#include "app/pdf/layout/page_painter.h"
#include "app/pdf/writer/pdf_image.h"

namespace ventrale::layout {

UnplaceableBlockError::UnplaceableBlockError(double blockHeight, double contentHeight, QString source)
    : std::runtime_error(
          QStringLiteral("A block %1 pt tall does not fit in the page's content height of %2 pt")
              .arg(blockHeight, 0, 'f', 2)
              .arg(contentHeight, 0, 'f', 2)
              .toStdString())
    , blockHeight_(blockHeight)
    , contentHeight_(contentHeight)
    , source_(std::move(source)) {}

bool isDrawableImage(const QByteArray& data) {
    return pdf::preparePdfImage(data) != nullptr;
}

QByteArray writeDocument(const Document& document) {
    const DocumentInfo& info = document.info;
    return paintPages(layoutPages(document.flow),
                      {info.title, info.author, info.creator, info.producer, info.creationDate});
}

} // namespace ventrale::layout
