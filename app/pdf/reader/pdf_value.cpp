#include "app/pdf/reader/pdf_value.h"

#include <cmath>

namespace ventrale::pdf {

bool PdfValue::isInteger() const {
    return kind == Kind::Number && std::floor(number) == number && std::abs(number) < 2147483648.0;
}

const PdfValue* PdfValue::find(const char* key) const {
    if (!isDictionary())
        return nullptr;
    for (qsizetype i = 0; i < keys.size(); ++i)
        if (keys.at(i) == key)
            return &items[size_t(i)];
    return nullptr;
}

} // namespace ventrale::pdf
