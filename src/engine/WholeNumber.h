#pragma once
// Names that carry a number: a pattern book's page, a chalk dot, a swatch, a star, a worn garment
// are objects named "3", and the handler of a tap reads the number back from the name.
#include <optional>
#include <string_view>

namespace qe {

// The whole number that text is, written in decimal digits and nothing else ("3", "012"); nullopt
// for anything else: no text, a sign, a space, a letter or a path around the digits ("12a",
// "-1", "Slots/0"), or a number too large for an int.
std::optional<int> wholeNumber(std::string_view text);

}  // namespace qe
