#pragma once
// What the scenario runner may ask the game about its state. The game's services fill these in
// when they start; an empty one means this build has no such part, and an expectation that needs it
// is a script error that says so.
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace qe {

class Object;

struct ScenarioProbe {
    std::function<std::vector<std::string>()> navigationStack;  // bottom first
    std::function<Object*()> frontPanel;                        // the live copy in front, if any
    std::function<std::optional<std::string>(const std::string& field)> gameManagerField;
    std::function<int(const std::string& screen)> analyticsScreens;
    std::function<int(const std::string& category, const std::string& action, const std::string& label, long long value)>
        analyticsEvents;
    std::function<int()> analyticsTotal;
    std::function<bool()> bannerShown;
    std::function<std::string()> toolLoopClip;  // "none" when stopped
    std::function<std::string()> musicClip;
    std::function<std::string()> lastSharedFile;
    std::function<int()> wardrobeCount;
    // What a character of the wardrobe's stage wears: "Shirts 3", "Mended 2", ...
    std::function<std::vector<std::string>(const std::string& character)> wearing;
    // A character's look on the wardrobe's stage, as numbers ({skin, hair, hair colour}); empty
    // for no such character.
    std::function<std::vector<int>(const std::string& character)> look;
    // The stickers on the garment the stage's character put on last, as kept in the wardrobe's
    // file; -1 when it wears nothing.
    std::function<int()> stickers;
    // The grown-ups' check on screen: the controls a reading grown-up taps now, in order; empty
    // while it cannot be answered (resting).
    std::function<std::vector<Object*>()> grownUpKeys;
};

}  // namespace qe
