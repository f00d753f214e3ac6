// What the layouts may name among the component types of src/screens/menu, all in this one file:
// each type's describe() (declared in its header, written here) with the fields a layout may set
// and the handlers it may bind, in the order they are listed, and the registration that gives the
// type its name in layouts.
#include "screens/menu/MenuScreenTypes.h"

#include "engine/FieldCodecs.h"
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

// The quoted names are what layouts are matched against, separate from the C++ members: renaming a
// member leaves layouts working as long as its string stays. ShowSound is not listed, since only
// the panel's own code calls it, on start and after each press of the sound button.
void MainMenuPanel::describe(qe::TypeBuilder<MainMenuPanel>& t) {
    t.inherits<BasePanel>();
    t.field("soundOn", &MainMenuPanel::soundOn);
    t.field("soundOff", &MainMenuPanel::soundOff);
    // Stays listed although the code never reads it, so that a layout naming this reference still
    // finds the field.
    t.field("dummy", &MainMenuPanel::dummy);
    t.handler("OnPlayButtonClicked", &MainMenuPanel::OnPlayButtonClicked);
    t.handler("OnWardrobeButtonClicked", &MainMenuPanel::OnWardrobeButtonClicked);
    t.handler("OnFeedBackClicked", &MainMenuPanel::OnFeedBackClicked);
    t.handler("OnPrivacyPolicyButtonClicked", &MainMenuPanel::OnPrivacyPolicyButtonClicked);
    t.handler("OnMoreGamesButtonClicked", &MainMenuPanel::OnMoreGamesButtonClicked);
    t.handler("OnSoundButtonClicked", &MainMenuPanel::OnSoundButtonClicked);
    t.handler("OnGrownUpsButtonClicked", &MainMenuPanel::OnGrownUpsButtonClicked);
}

// The panel has no start() or update() of its own, so this one handler is its whole link to the
// layout: without the binding nothing in the class would move the game on.
void LoadingPanel::describe(qe::TypeBuilder<LoadingPanel>& t) {
    t.inherits<BasePanel>();
    t.handler("LoadNextScene", &LoadingPanel::LoadNextScene);
}

// No inherits call here, unlike the panels: Setting derives straight from qe::Component and has no
// BasePanel fields or handlers to take over.
void Setting::describe(qe::TypeBuilder<Setting>& t) {
    t.field("buttons", &Setting::buttons);
    // OnClick turns this value round and start() leaves it alone, so a layout decides the first
    // press: with false the first press unfolds the menu, with true it folds it.
    t.field("flag", &Setting::flag);
    t.field("musicBtn", &Setting::musicBtn);
    t.field("musicOn", &Setting::musicOn);
    t.field("musicOff", &Setting::musicOff);
    t.handler("OnClick", &Setting::OnClick);
    t.handler("HomeBtnCallBack", &Setting::HomeBtnCallBack);
    t.handler("SoundOnBtnCallBack", &Setting::SoundOnBtnCallBack);
    // Only plays the click. The photo is taken by a second handler on the same button, so a layout
    // has to bind both.
    t.handler("OnCameraButtonClicked", &Setting::OnCameraButtonClicked);
    t.handler("OnRefreshButtonclicked", &Setting::OnRefreshButtonclicked);
    t.handler("OnPopupBtnClicked", &Setting::OnPopupBtnClicked);
}

// The names are a mix of upper and lower case first letters, and a layout has to use each exactly
// as written here.
void BaseButtonsMenu::describe(qe::TypeBuilder<BaseButtonsMenu>& t) {
    t.field("isMenuExpanded", &BaseButtonsMenu::isMenuExpanded);
    t.field("isEnable", &BaseButtonsMenu::isEnable);
    t.field("isNextButtonVisible", &BaseButtonsMenu::isNextButtonVisible);
    t.field("isBackButtonVisible", &BaseButtonsMenu::isBackButtonVisible);
    t.field("MenuButton", &BaseButtonsMenu::MenuButton);
    t.field("HomeButton", &BaseButtonsMenu::HomeButton);
    t.field("ReplayButton", &BaseButtonsMenu::ReplayButton);
    t.field("SoundButton", &BaseButtonsMenu::SoundButton);
    t.field("backButton", &BaseButtonsMenu::backButton);
    t.field("nextButton", &BaseButtonsMenu::nextButton);
    t.handler("OnMenuButtonClicked", &BaseButtonsMenu::OnMenuButtonClicked);
    t.handler("OnHomeButtonClicked", &BaseButtonsMenu::OnHomeButtonClicked);
    t.handler("OnReplayButtonClicked", &BaseButtonsMenu::OnReplayButtonClicked);
    t.handler("OnSoundButtonClicked", &BaseButtonsMenu::OnSoundButtonClicked);
    // The odd spelling is part of the name layouts bind; changing the string means changing the
    // layouts with it.
    t.handler("toogleEnable", &BaseButtonsMenu::toogleEnable);
    t.handler("showNextButton", &BaseButtonsMenu::showNextButton);
    t.handler("runScaleTween", &BaseButtonsMenu::runScaleTween);
}

// The list of stars and the store address are not fields: start() collects the first from
// starsRoot and the constructor works out the second, so a layout supplies only the root and the
// two pictures.
void RateScript::describe(qe::TypeBuilder<RateScript>& t) {
    t.inherits<BasePanel>();
    t.field("emptyStar", &RateScript::emptyStar);
    t.field("fullStar", &RateScript::fullStar);
    t.field("starsRoot", &RateScript::starsRoot);
    // Handlers may differ in what they take: this one receives the pressed star and reads its
    // name, Enable further down takes a number, and the others take nothing.
    t.handler("btnStarClicked", &RateScript::btnStarClicked);
    t.handler("btnRate", &RateScript::btnRate);
    t.handler("btnNotNow", &RateScript::btnNotNow);
    t.handler("SendEmail", &RateScript::SendEmail);
    t.handler("DisableAll", &RateScript::DisableAll);
    t.handler("Enable", &RateScript::Enable);
}

// Both consent popups bind a handler called OnAgree. The names do not clash, because each type is
// described on its own builder.
void GDPRConsent::describe(qe::TypeBuilder<GDPRConsent>& t) {
    t.inherits<BasePanel>();
    t.field("tick", &GDPRConsent::tick);
    t.field("panelContainer", &GDPRConsent::panelContainer);
    t.handler("OnAgree", &GDPRConsent::OnAgree);
}

void GDPRConsentWithdrawal::describe(qe::TypeBuilder<GDPRConsentWithdrawal>& t) {
    t.inherits<BasePanel>();
    t.field("tick", &GDPRConsentWithdrawal::tick);
    t.handler("OnAgree", &GDPRConsentWithdrawal::OnAgree);
    t.handler("OnCross", &GDPRConsentWithdrawal::OnCross);
}

void PrivacyPolicyPanel::describe(qe::TypeBuilder<PrivacyPolicyPanel>& t) {
    t.inherits<BasePanel>();
    t.handler("OnOkButtonClicked", &PrivacyPolicyPanel::OnOkButtonClicked);
    t.handler("OnWebButtonClicked", &PrivacyPolicyPanel::OnWebButtonClicked);
}

// Besides the widgets, the layout can set the two values wrongBeforeRest and restSeconds, so they
// can be tuned without touching the code.
void GrownUpCheck::describe(qe::TypeBuilder<GrownUpCheck>& t) {
    t.inherits<BasePanel>();
    t.field("question", &GrownUpCheck::question);
    t.field("hint", &GrownUpCheck::hint);
    t.field("keys", &GrownUpCheck::keys);
    t.field("deleteKey", &GrownUpCheck::deleteKey);
    t.field("slots", &GrownUpCheck::slots);
    t.field("entry", &GrownUpCheck::entry);
    t.field("rest", &GrownUpCheck::rest);
    t.field("restRing", &GrownUpCheck::restRing);
    t.field("wrongBeforeRest", &GrownUpCheck::wrongBeforeRest);
    t.field("restSeconds", &GrownUpCheck::restSeconds);
    t.handler("OnKey", &GrownUpCheck::OnKey);
    t.handler("OnDelete", &GrownUpCheck::OnDelete);
    t.handler("OnCross", &GrownUpCheck::OnCross);
}

// Refresh is public but not a handler: it is there for code to call, not for a button. A reference
// the layout leaves out keeps the null its header gives it, as photosButton does where there is no
// folder to open.
void GrownUpsCorner::describe(qe::TypeBuilder<GrownUpsCorner>& t) {
    t.inherits<BasePanel>();
    t.field("consentState", &GrownUpsCorner::consentState);
    t.field("photosFolder", &GrownUpsCorner::photosFolder);
    t.field("photosButton", &GrownUpsCorner::photosButton);
    t.field("musicSwitch", &GrownUpsCorner::musicSwitch);
    t.field("effectsSwitch", &GrownUpsCorner::effectsSwitch);
    t.field("languageName", &GrownUpsCorner::languageName);
    t.field("wardrobeRow", &GrownUpsCorner::wardrobeRow);
    t.field("wardrobeConfirm", &GrownUpsCorner::wardrobeConfirm);
    t.field("storageNote", &GrownUpsCorner::storageNote);
    // These two are pictures, not objects in the scene: both switches share the pair, so a new
    // look for on or off changes music and effects together.
    t.field("switchOn", &GrownUpsCorner::switchOn);
    t.field("switchOff", &GrownUpsCorner::switchOff);
    t.handler("OnConsentClicked", &GrownUpsCorner::OnConsentClicked);
    t.handler("OnPhotosClicked", &GrownUpsCorner::OnPhotosClicked);
    t.handler("OnMusicClicked", &GrownUpsCorner::OnMusicClicked);
    t.handler("OnEffectsClicked", &GrownUpsCorner::OnEffectsClicked);
    t.handler("OnLanguageClicked", &GrownUpsCorner::OnLanguageClicked);
    t.handler("OnPolicyClicked", &GrownUpsCorner::OnPolicyClicked);
    t.handler("OnWardrobeClicked", &GrownUpsCorner::OnWardrobeClicked);
    t.handler("OnWardrobeYes", &GrownUpsCorner::OnWardrobeYes);
    t.handler("OnWardrobeNo", &GrownUpsCorner::OnWardrobeNo);
    t.handler("OnCross", &GrownUpsCorner::OnCross);
}

// A new menu type needs two things in this file, its describe() above and a line here. The string
// should equal what the type's typeName() returns, as it does for MainMenuPanel, LoadingPanel and
// the rest, so that logs and layouts speak of the same name.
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

// Static data outlives the objects of a run, so a second run in the same process would otherwise
// begin with what the first one left. Another menu type that gains static state has to be reset
// here too.
void resetMenuScreenStatics() {
    GrownUpCheck::resetStatics();
}
