/*
 * Gives panels a default back step through the navigation controller and no extra pictures, so a
 * derived panel overrides only what differs.
 */
#include "core/BasePanel.h"

#include "core/GameNavigationController.h"
#include "engine/World.h"
#include "platform/Log.h"

void BasePanel::extraPictures(const qe::Affine&, std::vector<qe::WarmTree>&) const {}

void BasePanel::BackBtnPressed() {
    GameNavigationController* navigation = GameNavigationController::Instance();
    if (!navigation) {
        logError("no navigation controller to go back with");
        return;
    }
    navigation->PopMenu();
}
