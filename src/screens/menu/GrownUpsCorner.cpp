#include "screens/menu/GrownUpsCorner.h"

#include <cstdlib>

#include "core/GameManager.h"
#include "core/GameNavigationController.h"
#include "core/SoundManager.h"
#include "core/WardrobeHook.h"
#include "engine/Label.h"
#include "engine/Object.h"
#include "engine/PictureWidget.h"
#include "engine/Strings.h"
#include "engine/World.h"
#include "platform/Browser.h"
#include "platform/Log.h"
#include "platform/PicturesFolder.h"
#include "platform/Prefs.h"
#include "platform/SystemViewer.h"
#include "screens/ScreenHelpers.h"
#include "services/Constants.h"

namespace {
// The folder as a parent reads it: the home folder as "~", and a long path cut to its end.
std::string shortPath(const std::filesystem::path& folder) {
    std::string text = folder.string();
    if (const char* home = std::getenv("HOME"); home && *home) {
        std::string h = home;
        // The slash test stops a home of /home/ann from matching /home/anna/Pictures. The strict
        // size test comes first, so that text[h.size()] is a real character, and it leaves the
        // bare home folder unshortened.
        if (text.size() > h.size() && text.compare(0, h.size(), h) == 0 && text[h.size()] == '/') {
            std::string shortened(1, '~');
            // Copies from the slash onwards: with home /home/ann, /home/ann/Pictures/Game becomes
            // ~/Pictures/Game.
            shortened.append(text, h.size(), std::string::npos);
            text = std::move(shortened);
        }
    }
    // The limit is compared with size(), which counts bytes, so accented letters in a folder name
    // use up more than one each.
    constexpr size_t kMax = 34;
    if (text.size() > kMax) {
        // Keep whole trailing parts while they fit.
        std::string tail;
        for (auto it = folder.end(); it != folder.begin();) {
            --it;
            std::string next = it->string() + (tail.empty() ? "" : "/" + tail);
            // The 2 leaves room for the ellipsis and its slash. For ~/Pictures/Family/Summer
            // Trips/Holiday Game (43) the tail grows to Family/Summer Trips/Holiday Game, where 32
            // + 2 just fits 34, and adding Pictures breaks the loop.
            if (next.size() + 2 > kMax) break;
            tail = next;
        }
        text = std::string("…/");
        // The tail is empty when the last folder name alone is too long; that name is then shown
        // whole, past the limit, rather than cut in the middle.
        text += tail.empty() ? folder.filename().string() : tail;
    }
    return text;
}
}  // namespace

void GrownUpsCorner::start() {
    // Refresh() never touches the confirmation, so it is hidden here and by the Yes and No
    // handlers.
    if (wardrobeConfirm) wardrobeConfirm->setActive(false);
    Refresh();
}

void GrownUpsCorner::update(float) {
    // A browser's copy into its storage ends a moment after the write that asked for it.
    if (storageNote && storageNote->activeSelf() == qe::storageKeeps()) storageNote->setActive(!qe::storageKeeps());
}

void GrownUpsCorner::setText(qe::Object* o, const std::string& text) {
    if (auto* label = o ? o->get<qe::Label>() : nullptr) label->text = text;
}

void GrownUpsCorner::Refresh() {
    qe::Strings* strings = world()->services().strings;
    auto text = [&](const char* key) { return strings ? strings->get(key) : std::string(key); };
    GameManager* manager = Singleton<GameManager>::Instance();
    setText(consentState, text(manager && manager->Ads_Enabled() ? "corner.consent.on" : "corner.consent.off"));
    if (qe::kInBrowser) {
        // A page hands each photo to the browser, which keeps it with its downloads (or the share
        // dialog keeps it in the phone's photos): there is no folder of the game's to open.
        setText(photosFolder, text("corner.photos.downloads"));
        if (photosButton) photosButton->setActive(false);
    } else {
        auto folder = qe::albumFolder(Constants::GAME_NAME);
        setText(photosFolder, folder ? shortPath(*folder) : std::string());
    }
    SoundManager* sound = Singleton<SoundManager>::Instance();
    auto showSwitch = [&](qe::Object* o, bool on) {
        if (auto* widget = o ? o->get<qe::PictureWidget>() : nullptr) widget->setPicture(on ? switchOn : switchOff);
    };
    showSwitch(musicSwitch, !sound || sound->musicOn());
    showSwitch(effectsSwitch, !sound || sound->effectsOn());
    setText(languageName, strings ? strings->nativeName(strings->language()) : std::string());
    const WardrobeHook& wardrobe = WardrobeHook::instance();
    if (wardrobeRow) wardrobeRow->setActive(wardrobe.bound() && wardrobe.hasGarments());
    if (storageNote) storageNote->setActive(!qe::storageKeeps());
}

void GrownUpsCorner::OnConsentClicked() {
    screens::playClick();
    // The same withdrawal as the settings menu's shield: agreeing returns to the consent popup.
    if (auto* nav = screens::navigation(*this)) nav->PushPanel(GameState::GDPRConsentWithdrawalPopup);
}

void GrownUpsCorner::OnPhotosClicked() {
    screens::playClick();
    auto folder = qe::albumFolder(Constants::GAME_NAME);
    if (!folder) return logError("there is no photo folder to show");
    if (qe::SystemViewer* viewer = world()->services().viewer) viewer->showFolder(*folder);
}

void GrownUpsCorner::OnMusicClicked() {
    screens::playClick();
    if (SoundManager* sound = Singleton<SoundManager>::Instance()) sound->setMusicOn(!sound->musicOn());
    Refresh();
}

void GrownUpsCorner::OnEffectsClicked() {
    if (SoundManager* sound = Singleton<SoundManager>::Instance()) sound->setEffectsOn(!sound->effectsOn());
    screens::playClick();  // heard only when the effects came on
    Refresh();
}

void GrownUpsCorner::OnLanguageClicked() {
    screens::playClick();
    qe::World* w = world();
    qe::Strings* strings = w->services().strings;
    if (!strings || strings->languages().empty()) return;
    // The next language that loads: one whose table is broken drops out of the list.
    std::string next;
    do {
        const auto& all = strings->languages();
        size_t at = 0;
        while (at < all.size() && all[at] != strings->language()) ++at;
        next = all[(at + 1) % all.size()];
    } while (!strings->setLanguage(next));
    if (qe::Prefs* prefs = w->services().prefs) prefs->setString(qe::Strings::kPreference, next);
    Refresh();
}

void GrownUpsCorner::OnPolicyClicked() {
    screens::playClick();
    if (auto* nav = screens::navigation(*this)) nav->PushPanel(GameState::PrivacyPolicyPanel);
}

// Only swaps the row for the confirmation; nothing is emptied until OnWardrobeYes().
void GrownUpsCorner::OnWardrobeClicked() {
    screens::playClick();
    if (wardrobeRow) wardrobeRow->setActive(false);
    if (wardrobeConfirm) wardrobeConfirm->setActive(true);
}

void GrownUpsCorner::OnWardrobeYes() {
    screens::playClick();
    const WardrobeHook& wardrobe = WardrobeHook::instance();
    if (wardrobe.bound()) wardrobe.empty();
    if (wardrobeConfirm) wardrobeConfirm->setActive(false);
    // Runs after the emptying, so that the row's visibility is judged by what the wardrobe holds
    // now.
    Refresh();
}

void GrownUpsCorner::OnWardrobeNo() {
    screens::playClick();
    if (wardrobeConfirm) wardrobeConfirm->setActive(false);
    Refresh();
}

void GrownUpsCorner::OnCross() {
    screens::playClick();
    if (auto* nav = screens::navigation(*this)) nav->PopMenu();
}
