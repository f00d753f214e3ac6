#pragma once
// Base of every screen and popup: the state it serves and whether it is shown over the panel
// beneath it instead of replacing it.
#include <vector>

#include "core/GameState.h"
#include "engine/Component.h"
#include "engine/ReflectFwd.h"

namespace qe {
struct Affine;
struct WarmTree;
}  // namespace qe

class BasePanel : public qe::Component {
public:
    GameState state = GameState::MainMenu;
    bool isPopup = false;

    static void describe(qe::TypeBuilder<BasePanel>& t);
    std::string_view typeName() const override { return "BasePanel"; }

    // An on-screen back button: one step back on the navigation stack.
    virtual void BackBtnPressed();

    // Pictures the panel shows in its first frame besides its own layout's (the chosen garment's),
    // as trees under the canvas transform `root` of the panel's root object: while the screen
    // before stands still they are readied with the panel's own. Called on the panel's template.
    virtual void extraPictures(const qe::Affine& root, std::vector<qe::WarmTree>& out) const;
};
