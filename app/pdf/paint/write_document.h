#pragma once

#include "app/pdf/layout/document.h"

#include <QByteArray>

namespace ventrale::paint {

// Lays the document out, paginates it and writes the PDF. Pure: the same document gives
// byte-identical output. Safe to call from several threads at once; the caches it shares between
// calls (shaped words, images, font subsets, the pages painted last) are locked. Throws
// layout::UnplaceableBlockError for a block taller than a page, and std::invalid_argument when a
// text style has no face.
QByteArray writeDocument(const layout::Document& document);

} // namespace ventrale::paint
