#include "screens/menu/MenuScreenTypes.h"

#include "engine/Reflect.h"
#include "screens/menu/BaseButtonsMenu.h"
#include "screens/menu/GDPRConsent.h"
#include "screens/menu/GDPRConsentWithdrawal.h"
#include "screens/menu/GrownUpCheck.h"
#include "screens/menu/GrownUpsCorner.h"
#include "screens/menu/LoadingPanel.h"
#include "screens/menu/MainMenuPanel.h"
#include "screens/menu/PrivacyPolicyPanel.h"
#include "screens/menu/RateScript.h"
#include "screens/menu/Setting.h"

void registerMenuScreenTypes(qe::TypeRegistry& r) {
    r.add<MainMenuPanel>("MainMenuPanel");
    r.add<LoadingPanel>("LoadingPanel");
    r.add<Setting>("Setting");
    r.add<BaseButtonsMenu>("BaseButtonsMenu");
    r.add<RateScript>("RateScript");
    r.add<GDPRConsent>("GDPRConsent");
    r.add<GDPRConsentWithdrawal>("GDPRConsentWithdrawal");
    r.add<PrivacyPolicyPanel>("PrivacyPolicyPanel");
    r.add<GrownUpCheck>("GrownUpCheck");
    r.add<GrownUpsCorner>("GrownUpsCorner");
}

void resetMenuScreenStatics() {
    GrownUpCheck::resetStatics();
}
