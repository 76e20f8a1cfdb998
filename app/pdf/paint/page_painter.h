#pragma once

#include "app/pdf/layout/page_flow.h"
#include "app/pdf/writer/document_writer.h"

#include <QByteArray>

namespace ventrale::paint {

// Paints finished pages through the writer and serialises the file. The pages are kept for the
// next document: a page laid out the same way again takes the stream painted for it now.
QByteArray paintPages(layout::LaidOutPages&& pages, const pdf::DocumentInformation& info);

} // namespace ventrale::paint
