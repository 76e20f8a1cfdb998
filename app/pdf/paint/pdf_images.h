#pragma once

#include "app/pdf/layout/image.h"
#include "app/pdf/writer/pdf_image.h"

#include <memory>

namespace ventrale::paint {

// The PDF form of a placed image. Kept for a few recent images (process-wide, locked), so that a
// preview that rebuilds the same logo over and over deflates it once.
std::shared_ptr<const pdf::PdfImage> pdfImage(const std::shared_ptr<const layout::DecodedImage>& image);

} // namespace ventrale::paint
