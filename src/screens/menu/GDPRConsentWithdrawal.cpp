/*
 * Clears the consent in the game manager, hides the banner, switches analytics off and shows the
 * tick, then unwinds the panels to the consent popup. The cross pops a single panel instead.
 */
#include "screens/menu/GDPRConsentWithdrawal.h"

#include "core/GameManager.h"
#include "core/GameNavigationController.h"
#include "engine/Object.h"
#include "engine/Task.h"
#include "screens/ScreenHelpers.h"
#include "services/AdvertisementManager.h"
#include "services/GoogleAnalytics.h"

void GDPRConsentWithdrawal::OnAgree() {
    // Logged while analytics is still on, so the withdrawal itself is reported.
    GoogleAnalytics::LogEvent("GDPR", "GDPR WITHDRAWAL", "Agree", 0);
    GameManager* manager = Singleton<GameManager>::Instance();
    // With no manager the method ends here, so neither the tick nor the return to the consent
    // popup follows.
    if (!manager) {
        logError("no game manager to take the consent back from");
        return;
    }
    manager->setAds_Enabled(false);
    if (auto* ads = AdvertisementManager::Instance()) ads->HideBannerAd();
    manager->OnAnalyticsComponentDisable();
    if (tick) tick->setActive(true);
    startSequence(OnResumeGame());
}

qe::Task GDPRConsentWithdrawal::OnResumeGame() {
    // Leaves the tick on view before the panel goes.
    co_await wait(1.0);
    if (auto* nav = screens::navigation(*this)) nav->PopMenuToState(GameState::GDPRConsentPopup);
}

void GDPRConsentWithdrawal::OnCross() {
    if (auto* nav = screens::navigation(*this)) nav->PopMenu();
}
