#pragma once
// The screens and popups of the game. Every panel records the state it serves by number in its
// layout, so the numbers are fixed.
#include <cstdint>
#include <string>
#include <utility>

#include "engine/Component.h"
#include "engine/ReflectFwd.h"

enum class GameState : int32_t {
    MainMenu = 0,
    SelectionScene = 1,
    RepairPanel = 2,
    ColorSelectionPanel = 3,
    SewingPanel = 4,
    DressSelectionPanel = 5,
    DressCuttingPanel = 6,
    CarPanel = 7,
    DoliPanel = 8,
    ExitPopUp = 9,
    PrivacyPolicyPanel = 15,
    RateUsPanel = 16,
    LoadingPanel = 18,
    GDPRConsentPopup = 19,
    GDPRConsentWithdrawalPopup = 20,
    GrownUpCheck = 21,
    GrownUpsCorner = 22,
    WardrobePanel = 24,
};

template <>
struct qe::EnumNames<GameState> {
    static constexpr std::pair<const char*, int> values[] = {
        {"MainMenu", 0},
        {"SelectionScene", 1},
        {"RepairPanel", 2},
        {"ColorSelectionPanel", 3},
        {"SewingPanel", 4},
        {"DressSelectionPanel", 5},
        {"DressCuttingPanel", 6},
        {"CarPanel", 7},
        {"DoliPanel", 8},
        {"ExitPopUp", 9},
        {"PrivacyPolicyPanel", 15},
        {"RateUsPanel", 16},
        {"LoadingPanel", 18},
        {"GDPRConsentPopup", 19},
        {"GDPRConsentWithdrawalPopup", 20},
        {"GrownUpCheck", 21},
        {"GrownUpsCorner", 22},
        {"WardrobePanel", 24},
    };
};

// "MainMenu" for GameState::MainMenu; a number that names no state comes out as its digits.
inline std::string gameStateName(GameState state) {
    for (auto& [name, number] : qe::EnumNames<GameState>::values)
        if (number == static_cast<int>(state)) return name;
    return std::to_string(static_cast<int>(state));
}
