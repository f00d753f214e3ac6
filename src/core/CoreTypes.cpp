// What the layouts may name among the component types of src/core, all in this one file: each
// type's describe() (declared in its header, written here) with the fields a layout may set and the
// handlers it may bind, in the order they are listed, and the registration that gives the type its
// name in layouts.
#include "core/CoreTypes.h"

#include "core/BasePanel.h"
#include "core/EmitShineParticles.h"
#include "core/GameManager.h"
#include "core/GameNavigationController.h"
#include "core/GrownUpGate.h"
#include "core/Player.h"
#include "core/SoundManager.h"
#include "core/WardrobeHook.h"
#include "engine/AudioSource.h"
#include "engine/FieldCodecs.h"

// The handler is a pointer to a virtual method, so a derived panel that overrides BackBtnPressed()
// has its own version called.
void BasePanel::describe(qe::TypeBuilder<BasePanel>& t) {
    // Must agree with the layout's name: GameNavigationController::GetMenuForState() throws a
    // LayoutError when a freshly compiled panel reports another state.
    t.field("state", &BasePanel::state);
    t.field("isPopup", &BasePanel::isPopup);
    t.handler("BackBtnPressed", &BasePanel::BackBtnPressed);
}

void GameNavigationController::describe(qe::TypeBuilder<GameNavigationController>& t) {
    // Order decides duplicates: when two entries give the same state, the controller's table keeps
    // the earlier one.
    t.field("panels", &GameNavigationController::panels);
    // Mode::Objects switches the listed panels on and off; otherwise a shown panel is a copy made
    // from its layout and destroyed when hidden.
    t.field("mode", &GameNavigationController::mode);
    // Becomes the bottom entry of the navigation stack in start(), and PopMenu() refuses to remove
    // it.
    t.field("initialState", &GameNavigationController::initialState);
    t.handler("PopMenu", &GameNavigationController::PopMenu);
}

void Player::describe(qe::TypeBuilder<Player>& t) {
    t.field("score", &Player::score);
    t.field("stars", &Player::stars);
    t.field("maxStars", &Player::maxStars);
}

// The item dictionaries are not listed: GameManager::awake() assigns them from DataProvider.
void GameManager::describe(qe::TypeBuilder<GameManager>& t) {
    t.field("player", &GameManager::player);
    // Setting this field alone does not stop time; PauseGame() also sets the world's time scale to
    // 0.
    t.field("isPaused", &GameManager::isPaused);
    t.field("clothColor", &GameManager::clothColor);
    t.field("brightClothColor", &GameManager::brightClothColor);
    t.field("dressColor", &GameManager::dressColor);
    t.field("sectionSelected", &GameManager::sectionSelected);
    t.field("dressType", &GameManager::dressType);
    t.field("dressNum", &GameManager::dressNum);
    t.field("dress", &GameManager::dress);
    t.field("isSoundPaused", &GameManager::isSoundPaused);
    t.field("nextStateToLoad", &GameManager::nextStateToLoad);
    t.field("_adsManager", &GameManager::_adsManager);
    // switchAnalytics() looks for both analytics components on this object; while it is null, the
    // two analytics handlers below log an error and switch nothing.
    t.field("_analytics", &GameManager::_analytics);
    t.field("isRepairRate", &GameManager::isRepairRate);
    t.field("isSewingRate", &GameManager::isSewingRate);
    t.handler("PauseGame", &GameManager::PauseGame);
    t.handler("UnPauseGame", &GameManager::UnPauseGame);
    t.handler("OnAnalyticsComponentEnable", &GameManager::OnAnalyticsComponentEnable);
    t.handler("OnAnalyticsComponentDisable", &GameManager::OnAnalyticsComponentDisable);
}

void SoundManager::describe(qe::TypeBuilder<SoundManager>& t) {
    t.field("inGameLoopAudioSource", &SoundManager::inGameLoopAudioSource);
    t.field("isMultipleSounds", &SoundManager::isMultipleSounds);
    t.field("isSound", &SoundManager::isSound);
    t.field("buttonClickSound", &SoundManager::buttonClickSound);
    t.field("levelFailedSound", &SoundManager::levelFailedSound);
    t.field("levelSuccessSound", &SoundManager::levelSuccessSound);
    t.field("trashSound", &SoundManager::trashSound);
    t.field("cameraClick", &SoundManager::cameraClick);
    t.field("pageSound", &SoundManager::pageSound);
    t.field("showerSound", &SoundManager::showerSound);
    t.field("soapSound", &SoundManager::soapSound);
    t.field("popUpSound", &SoundManager::popUpSound);
    t.field("toySound", &SoundManager::toySound);
    t.field("notYetSound", &SoundManager::notYetSound);
    t.field("creamApplySound", &SoundManager::creamApplySound);
    t.field("menuBGSound", &SoundManager::menuBGSound);
    t.field("gameBGSound", &SoundManager::gameBGSound);
    t.field("endGameBGSound", &SoundManager::endGameBGSound);
    t.handler("PlayButtonClickSound", &SoundManager::PlayButtonClickSound);
    t.handler("PlayMenuBackgroundSound", &SoundManager::PlayMenuBackgroundSound);
    t.handler("PlayBackgroundSound", &SoundManager::PlayBackgroundSound);
    t.handler("PlayPageTurnSound", &SoundManager::PlayPageTurnSound);
    t.handler("PlayTrashSound", &SoundManager::PlayTrashSound);
    t.handler("PlayCameraClickSound", &SoundManager::PlayCameraClickSound);
    // The cast names the overload that takes no arguments; the bare address of an overloaded
    // method would leave the compiler no way to choose one.
    t.handler("PlayCreamApplySound", static_cast<void (SoundManager::*)()>(&SoundManager::PlayCreamApplySound));
    t.handler("StopInGameLoop", &SoundManager::StopInGameLoop);
    t.handler("PlayEndGameSound", &SoundManager::PlayEndGameSound);
    t.handler("PlaySoapSound", &SoundManager::PlaySoapSound);
    t.handler("PlayShowerSound", &SoundManager::PlayShowerSound);
    t.handler("PlayLevelFailedSound", &SoundManager::PlayLevelFailedSound);
    t.handler("PlayLevelCompleteSound", &SoundManager::PlayLevelCompleteSound);
    t.handler("PlayPopUpSound", &SoundManager::PlayPopUpSound);
    t.handler("PlayToySound", &SoundManager::PlayToySound);
    t.handler("PlayNotYetSound", &SoundManager::PlayNotYetSound);
    t.handler("PlayMuteSound", &SoundManager::PlayMuteSound);
    t.handler("PlayUnMuteSound", &SoundManager::PlayUnMuteSound);
}

// No fields: the emitter and the sound are looked up on the component's own object at each use,
// and the burst length is a compile-time constant.
void EmitShineParticles::describe(qe::TypeBuilder<EmitShineParticles>& t) {
    t.handler("EmitTheParticles", &EmitShineParticles::EmitTheParticles);
    t.handler("StopEmittingParticles", &EmitShineParticles::StopEmittingParticles);
}

// Layouts refer to a type by the string given here, so renaming a class must either keep its
// string or change the layouts with it.
void registerCoreTypes(qe::TypeRegistry& registry) {
    registry.add<BasePanel>("BasePanel");
    registry.add<GameNavigationController>("GameNavigationController");
    registry.add<Player>("Player");
    registry.add<GameManager>("GameManager");
    registry.add<SoundManager>("SoundManager");
    registry.add<EmitShineParticles>("EmitShineParticles");
}

// Clears static state only. The navigation controller and the sparkle effect drop their pointer
// and life token, no object of theirs is destroyed, and their next Instance() call searches the
// current world again.
void resetCoreStatics() {
    GameNavigationController::resetStatics();
    // Each Singleton instantiation has statics of its own, hence one call per type.
    // GameManager::onDestroy() may have raised the quitting flag, which would otherwise carry over
    // into the next world of the same process.
    Singleton<GameManager>::resetStatics();
    Singleton<SoundManager>::resetStatics();
    EmitShineParticles::resetStatics();
    GrownUpGate::resetStatics();
    WardrobeHook::resetStatics();
}
