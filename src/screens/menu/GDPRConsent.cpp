#include "screens/menu/GDPRConsent.h"

#include "core/GameManager.h"
#include "core/GameNavigationController.h"
#include "core/GrownUpGate.h"
#include "engine/Object.h"
#include "engine/Task.h"
#include "engine/Tween.h"
#include "screens/ScreenHelpers.h"
#include "services/GoogleAnalytics.h"

void GDPRConsent::start() {
    GameManager* manager = Singleton<GameManager>::Instance();
    if (manager && manager->Ads_Enabled()) {
        manager->OnAnalyticsComponentEnable();
        if (auto* nav = screens::navigation(*this)) nav->PushPanel(GameState::MainMenu);
        return;
    }
    if (!manager) logError("no game manager to read the consent from");
    if (auto* grow = panelContainer ? panelContainer->get<qe::TweenScale>() : nullptr) grow->PlayForward();
}

void GDPRConsent::OnAgree(qe::Object* pressed) {
    GameManager* manager = Singleton<GameManager>::Instance();
    if (!manager) {
        logError("no game manager to keep the consent in");
        return;
    }
    // After a withdrawal the popup comes back in front of the child: giving the consent again
    // waits for a grown-up, and then goes on exactly as the first time.
    if (manager->consentWithdrawnBefore()) {
        GrownUpGate::Ask(*this, WayOut::ConsentAgreement, [this, pressed] { Agree(pressed); });
        return;
    }
    Agree(pressed);
}

void GDPRConsent::Agree(qe::Object* pressed) {
    GameManager* manager = Singleton<GameManager>::Instance();
    if (!manager) return;
    manager->setAds_Enabled(true);
    manager->OnAnalyticsComponentEnable();
    GoogleAnalytics::LogScreenView("GDPRConsent Screen");
    // The agree control stops its own animation where it is.
    if (auto* pulse = pressed ? pressed->get<qe::TweenScale>() : nullptr) pulse->setEnabled(false);
    if (tick) tick->setActive(true);
    startSequence(OnResumeGame());
}

qe::Task GDPRConsent::OnResumeGame() {
    co_await wait(1.0);
    if (auto* nav = screens::navigation(*this)) nav->PushPanel(GameState::MainMenu);
}
