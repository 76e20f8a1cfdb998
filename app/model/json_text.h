#pragma once

#include "app/model/json_value.h"

#include <nlohmann/json.hpp>

#include <optional>
#include <string>
#include <string_view>

namespace ventrale {

// The deepest nesting of arrays and objects a document read from outside may have. Nothing we
// write comes near it; what is deeper is refused before it can exhaust a small stack.
inline constexpr int maxJsonDepth = 512;

// The value of UTF-8 JSON text, or nothing when the text is not JSON or nests arrays and objects
// deeper than maxJsonDepth. A number beyond the range of a double reads as an infinity of its
// sign instead of spoiling the whole text. Reading uses no recursion.
std::optional<Json> readJson(std::string_view text);

// Compact JSON text of value, the same as dump(-1) with invalid UTF-8 replaced, but written
// without recursion, so that no depth of value can exhaust the stack.
std::string compactJsonText(const Json& value);

// Appends the JSON text of a UTF-8 string as dump(-1) writes it, invalid UTF-8 replaced: quoted,
// the quote, the backslash and the control characters escaped, the rest as it stands. Written
// here byte by byte, which costs a fraction of what a dump does.
void appendJsonString(std::string& text, std::string_view utf8);

} // namespace ventrale
