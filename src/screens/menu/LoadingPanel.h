#pragma once
// The loading screen: it only moves on to the game manager's nextStateToLoad, when its layout
// says so (the end of its logo animation).
#include "core/BasePanel.h"

class LoadingPanel : public BasePanel {
public:
    static void describe(qe::TypeBuilder<LoadingPanel>& t);
    std::string_view typeName() const override { return "LoadingPanel"; }

    void LoadNextScene();
};
