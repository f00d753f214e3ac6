#include "screens/menu/PrivacyPolicyPanel.h"

#include "core/GameNavigationController.h"
#include "engine/Layout.h"
#include "screens/ScreenTypes.h"

void PrivacyPolicyPanel::describe(qe::TypeBuilder<PrivacyPolicyPanel>& t) {
    t.inherits<BasePanel>();
    t.handler("OnOkButtonClicked", &PrivacyPolicyPanel::OnOkButtonClicked);
}

void PrivacyPolicyPanel::OnOkButtonClicked() {
    screens::playClick();
    if (auto* nav = screens::navigation(*this)) nav->PopMenu();
}
