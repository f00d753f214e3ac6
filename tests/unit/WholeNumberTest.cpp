// The number a control's name carries (a page, a dot, a swatch, a star, a worn garment): digits
// and nothing else, or no number at all.
#include <gtest/gtest.h>

#include <climits>
#include <optional>
#include <string>

#include "engine/WholeNumber.h"

namespace {

TEST(WholeNumber, TakesDigitsOnlyAndRefusesEverythingElse) {
    struct Case {
        std::string text;
        std::optional<int> number;
    };
    const Case cases[] = {
        {"3", 3},
        {"0", 0},
        {"012", 12},
        {std::to_string(INT_MAX), INT_MAX},
        {"", std::nullopt},
        {"Slots/0", std::nullopt},  // a path, not a name
        {"12a", std::nullopt},
        {"a12", std::nullopt},
        {"-1", std::nullopt},
        {"+1", std::nullopt},
        {" 1", std::nullopt},
        {"1 ", std::nullopt},
        {"1.5", std::nullopt},
        {"Buttons", std::nullopt},
        {"2147483648", std::nullopt},  // one past the largest int
        {"99999999999999999999", std::nullopt},
    };
    for (const Case& c : cases) EXPECT_EQ(qe::wholeNumber(c.text), c.number) << "'" << c.text << "'";
}

TEST(WholeNumber, ReadsOnlyTheTextItIsGiven) {
    // A view into a longer name ends where the view ends: "42" of "4217" is 42.
    const std::string name = "4217";
    EXPECT_EQ(qe::wholeNumber(std::string_view(name).substr(0, 2)), 42);
}

}  // namespace
