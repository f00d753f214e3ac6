#include "screens/ScreenTypes.h"

#include <string>

#include "core/GameNavigationController.h"
#include "core/SoundManager.h"
#include "engine/Reflect.h"
#include "engine/World.h"
#include "platform/Audio.h"
#include "platform/Log.h"
#include "screens/TapAnswer.h"
#include "screens/garment/SelectionScreenPanel.h"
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
#include "screens/wardrobe/FashionShow.h"
#include "screens/wardrobe/LookPicker.h"
#include "screens/wardrobe/StickerTray.h"
#include "screens/wardrobe/WardrobeBin.h"
#include "screens/wardrobe/WardrobeCharacter.h"
#include "screens/wardrobe/WardrobePanel.h"
#include "screens/wardrobe/WardrobeRail.h"
#include "screens/wardrobe/WardrobeStage.h"

void registerScreenTypes(qe::TypeRegistry& r) {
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
    r.add<SelectionScreenPanel>("SelectionScreenPanel");
    r.add<TapAnswer>("TapAnswer");
    r.add<WardrobePanel>("WardrobePanel");
    r.add<WardrobeRail>("WardrobeRail");
    r.add<WardrobeCharacter>("WardrobeCharacter");
    r.add<WardrobeBin>("WardrobeBin");
    r.add<WardrobeStage>("WardrobeStage");
    r.add<StickerTray>("StickerTray");
    r.add<LookPicker>("LookPicker");
    r.add<FashionShow>("FashionShow");
}

void resetScreenStatics() { GrownUpCheck::resetStatics(); }

namespace screens {

namespace {
qe::World* worldOf(const qe::Component& who) { return who.world() ? who.world() : qe::World::current(); }
qe::Audio* audioOf(const qe::Component& who) {
    qe::World* w = worldOf(who);
    return w ? w->services().audio : nullptr;
}
}  // namespace

void playClick() {
    if (SoundManager* sound = Singleton<SoundManager>::Instance()) sound->PlayButtonClickSound();
}

void logError(const qe::Component& who, std::string_view text) {
    if (qe::World* w = worldOf(who)) w->log().error(std::string(who.typeName()) + ": " + std::string(text));
}

GameNavigationController* navigation(const qe::Component& who) {
    GameNavigationController* nav = GameNavigationController::Instance();
    if (!nav) logError(who, "no navigation controller");
    return nav;
}

float globalVolume(const qe::Component& who) {
    qe::Audio* audio = audioOf(who);
    return audio ? audio->masterVolume() : 1.0f;
}

void setGlobalVolume(const qe::Component& who, float volume) {
    if (qe::Audio* audio = audioOf(who)) audio->setMasterVolume(volume);
}

}  // namespace screens
