#pragma once

#include "app/pdf/layout/page_flow.h"
#include "app/pdf/writer/document_writer.h"

#include <QByteArray>

namespace ventrale::paint {

// Paints finished pages through the writer and serialises the file.
QByteArray paintPages(const layout::LaidOutPages& pages, const pdf::DocumentInformation& info);

} // namespace ventrale::paint
