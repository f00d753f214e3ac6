/*
 * Answers the panel's two buttons: OK pops it off the navigation stack, and the globe gives the
 * gate a callback that opens the page, doing nothing where there is no links service.
 */
#include "screens/menu/PrivacyPolicyPanel.h"

#include "BuildSettings.h"
#include "core/GameNavigationController.h"
#include "core/GrownUpGate.h"
#include "engine/World.h"
#include "platform/Links.h"
#include "screens/ScreenHelpers.h"

void PrivacyPolicyPanel::OnOkButtonClicked() {
    screens::playClick();
    if (auto* nav = screens::navigation(*this)) nav->PopMenu();
}

void PrivacyPolicyPanel::OnWebButtonClicked() {
    screens::playClick();
    GrownUpGate::Ask(*this, WayOut::PrivacyPolicyPage, [this] {
        if (qe::World* w = world(); w && w->services().links)
            w->services().links->open(buildsettings::kPrivacyPolicyUrl);
    });
}
