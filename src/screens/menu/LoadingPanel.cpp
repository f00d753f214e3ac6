/*
 * Pushes whatever state nextStateToLoad holds at the moment the handler fires; without a game
 * manager it logs and stays on this screen.
 */
#include "screens/menu/LoadingPanel.h"

#include "core/GameManager.h"
#include "core/GameNavigationController.h"
#include "screens/ScreenHelpers.h"
#include "screens/ScreenTypes.h"

void LoadingPanel::LoadNextScene() {
    GameManager* manager = Singleton<GameManager>::Instance();
    if (!manager) {
        logError("no game manager to tell the next state");
        return;
    }
    if (auto* nav = screens::navigation(*this)) nav->PushPanel(manager->nextStateToLoad);
}
