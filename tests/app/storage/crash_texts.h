#pragma once

#include <QString>

#include <optional>

namespace ventrale {

// The texts the crash test writes: each one names its index and is long enough (hundreds of
// kilobytes) that a kill often lands in the middle of writing it.
QString crashText(int index);

// The index a text names when it is exactly crashText(index), else nothing.
std::optional<int> crashTextIndex(const QString& text);

} // namespace ventrale
