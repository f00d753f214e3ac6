/*
 * Lets the player choose between the girl's, the boy's and the repair section and sends Next to
 * the matching panel. A tap is matched by object name against a small table, which gives the code
 * to store in the game manager and the two sections to grey out. Next reads that stored code back,
 * so the manager is the only link between the two handlers.
 */
#include "screens/garment/SelectionScreenPanel.h"

#include <string>

#include "core/GameManager.h"
#include "core/GameNavigationController.h"
#include "engine/Object.h"
#include "engine/TouchArea.h"
#include "screens/ScreenHelpers.h"
#include "services/AdvertisementManager.h"
#include "services/GoogleAnalytics.h"

namespace {
struct SectionChoice {
    const char* name;
    int32_t code;
    // Section codes double as indexes into unableSection and _label.
    int coverFirst, coverSecond;  // the sections greyed out, in this order
};
constexpr SectionChoice kSections[] = {
    {"GirlSection", Section::Girl, Section::Boy, Section::Repair},
    {"BoySection", Section::Boy, Section::Girl, Section::Repair},
    {"RepairingSection", Section::Repair, Section::Boy, Section::Girl},
};
}  // namespace

void SelectionScreenPanel::start() {
    if (auto* ads = AdvertisementManager::Instance()) {
        ads->HideBannerAd();
        ads->ShowAd(eAdsLoop::MAINMENU);
    }
    GoogleAnalytics::LogScreenView("Selection Screen");
}

void SelectionScreenPanel::OnSectionClicked(qe::Object* pressed) {
    screens::playClick();
    // Next shows for any pressed object, before its name is looked at.
    if (nextBtn) nextBtn->setActive(true);
    if (!pressed) return;
    for (const SectionChoice& section : kSections) {
        // An unknown name falls through the loop and changes no section.
        if (pressed->name() != section.name) continue;
        GameManager* manager = Singleton<GameManager>::Instance();
        if (!manager) {
            logError("no game manager to keep the section in");
            return;
        }
        manager->sectionSelected = section.code;
        UnableTheSection(section.coverFirst);
        UnableTheSection(section.coverSecond);
        return;
    }
}

void SelectionScreenPanel::UnableTheSection(int index) {
    // Both lists must hold the index, so a section is never half greyed because one list is
    // shorter.
    if (index < 0 || size_t(index) >= unableSection.size() || size_t(index) >= _label.size()) {
        logError("no section " + std::to_string(index) + " to grey out");
        return;
    }
    if (qe::Object* cover = unableSection[size_t(index)]) cover->setActive(true);
    if (qe::TouchArea* area = _label[size_t(index)]) area->setEnabled(false);
}

void SelectionScreenPanel::OnNextBtnClicked() {
    GameManager* manager = Singleton<GameManager>::Instance();
    if (!manager) {
        logError("no game manager to read the section from");
        return;
    }
    auto* nav = screens::navigation(*this);
    if (!nav) return;
    // Girl and boy share the pattern book, which reads the section itself to pick its pictures.
    switch (manager->sectionSelected) {
        case Section::Girl:
        case Section::Boy:
            nav->PushPanel(GameState::DressSelectionPanel);
            break;
        case Section::Repair:
            nav->PushPanel(GameState::RepairPanel);
            break;
        default:
            break;  // nothing chosen yet
    }
}
