#pragma once
// How the grown-ups' corner reaches the wardrobe without knowing it: the wardrobe, when there is
// one, binds these two calls while it lives (and clears them when it goes). With nothing bound the
// corner shows no "empty the wardrobe" row.
#include <functional>

struct WardrobeHook {
    std::function<bool()> hasGarments;  // whether there is anything to take out
    std::function<void()> empty;        // takes every garment out, for good

    bool bound() const { return bool(hasGarments) && bool(empty); }

    static WardrobeHook& instance() {
        static WardrobeHook hook;
        return hook;
    }
    static void resetStatics() { instance() = WardrobeHook{}; }
};
