#pragma once
// Base of every screen and popup: the state it serves and whether it is shown over the panel
// beneath it instead of replacing it.
#include "core/GameState.h"
#include "engine/Reflect.h"

class BasePanel : public qe::Component {
public:
    GameState state = GameState::MainMenu;
    bool isPopup = false;

    static void describe(qe::TypeBuilder<BasePanel>& t);
    std::string_view typeName() const override { return "BasePanel"; }

    // An on-screen back button: one step back on the navigation stack.
    virtual void BackBtnPressed();
};
