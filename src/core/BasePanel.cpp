#include "core/BasePanel.h"

#include "core/GameNavigationController.h"
#include "engine/FieldCodecs.h"
#include "engine/World.h"
#include "platform/Log.h"

void BasePanel::describe(qe::TypeBuilder<BasePanel>& t) {
    t.field("state", &BasePanel::state);
    t.field("isPopup", &BasePanel::isPopup);
    t.handler("BackBtnPressed", &BasePanel::BackBtnPressed);
}

void BasePanel::extraPictures(const qe::Affine&, std::vector<qe::WarmTree>&) const {}

void BasePanel::BackBtnPressed() {
    GameNavigationController* navigation = GameNavigationController::Instance();
    if (!navigation) {
        logError("no navigation controller to go back with");
        return;
    }
    navigation->PopMenu();
}
