#include "app/pdf/paint/write_document.h"

#include "app/pdf/layout/page_flow.h"
#include "app/pdf/paint/page_painter.h"

namespace ventrale::paint {

QByteArray writeDocument(const layout::Document& document) {
    const layout::DocumentInfo& info = document.info;
    std::vector<pdf::AttachedFile> attachments;
    for (const layout::Attachment& a : info.attachments)
        attachments.push_back({a.name, a.mediaType, a.relationship, a.description, a.data});
    return paintPages(layout::layoutPages(document.flow),
                      {info.title, info.author, info.creator, info.producer, info.creationDate, info.language,
                       info.deflatedRgbProfile, std::move(attachments)});
}

} // namespace ventrale::paint
