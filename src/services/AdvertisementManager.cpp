/*
 * Chooses which ad adapter to use for banners and for full-screen ads, and remembers what has
 * loaded, failed or been shown. start() picks the lists, sorts them by priority and initialises
 * the networks; after that, load results come in through the Set methods and the Show methods act
 * on them. The active banner is kept as a network value and looked up in the list when needed.
 * Showing depends on a saved preference, hiding does not.
 */
#include "services/AdvertisementManager.h"

#include "core/GameManager.h"
#include "engine/ScenarioProbes.h"
#include "engine/World.h"
#include "platform/Log.h"
#include "platform/Prefs.h"
#include "services/BasicAdNetwork.h"

void AdvertisementManager::awake() {
    instance = this;
    if (qe::World* w = world(); w && w->services().probes)
        m_bannerProbe = w->services().probes->answer(kBannerProbe, [this] { return bannerShown(); });
}

// The order matters: InitializeNetworks() takes the front of the banner list as the active one, so
// sorting has to come first.
void AdvertisementManager::start() {
    // The game is built for Android: its pair of lists is the one in use.
    bannerAds = androidBannerAds;
    interstitialAndVideoAds = androidInterstitialAndVideoAds;
    SortByPriority(bannerAds);
    SortByPriority(interstitialAndVideoAds);
    InitializeNetworks();
}

void AdvertisementManager::onDestroy() {
    // If another manager has since become the instance, destroying this one must not clear it.
    if (instance != this) return;
    instance = nullptr;
    m_bannerProbe.reset();
}

// Drops a destroyed instance before searching the current world, so callers get a live manager or
// null. The second search runs only when the first finds nothing.
AdvertisementManager* AdvertisementManager::Instance() {
    if (instance && !instance->destroyed()) return instance;
    instance = nullptr;
    if (qe::World* w = qe::World::current()) {
        instance = w->findComponent<AdvertisementManager>();
        if (!instance) instance = w->findComponent<AdvertisementManager>(true);
    }
    return instance;
}

void AdvertisementManager::InitializeNetworks() {
    if (qe::World* w = world()) w->log().info("Initializing networks");
    // Only the first banner network is started; the next one is started when a failure is
    // reported. The full-screen networks below are all started now.
    if (!bannerAds.empty() && bannerAds.front()) {
        bannerAds.front()->InitNetwork();
        activeBannerAd = bannerAds.front()->GetAdNetworkInfo();
    }
    for (BasicAdNetwork* ad : interstitialAndVideoAds)
        if (ad) ad->InitNetwork();
}

// Bubble sort, lowest adPriority first: 3, 1, 2 becomes 1, 3, 2 and then 1, 2, 3 within the first
// pass. Equal priorities keep their layout order, and null entries are not moved.
void AdvertisementManager::SortByPriority(std::vector<BasicAdNetwork*>& list) {
    if (list.size() < 2) return;
    for (size_t pass = 0; pass < list.size(); ++pass)
        for (size_t i = 0; i + 1 < list.size(); ++i)
            if (list[i] && list[i + 1] && list[i]->configuration.adPriority > list[i + 1]->configuration.adPriority)
                std::swap(list[i], list[i + 1]);
}

bool AdvertisementManager::adsEnabled() const {
    qe::World* w = world();
    if (!w) w = qe::World::current();
    // A preference that was never saved reads as 0, so ads stay off until it is set.
    return w && w->services().prefs && w->services().prefs->getInt(GameManager::ADS_ENABLED, 0) != 0;
}

BasicAdNetwork* AdvertisementManager::activeBannerAdapter() const {
    for (BasicAdNetwork* ad : bannerAds)
        if (ad && ad->GetAdNetworkInfo() == activeBannerAd) return ad;
    return nullptr;
}

bool AdvertisementManager::bannerShown() const {
    BasicAdNetwork* ad = activeBannerAdapter();
    if (!ad) return false;
    // The adapter's own answer wins when it has one; otherwise the last show or hide request
    // stands in for it.
    return ad->bannerOnScreen().value_or(m_bannerRequested);
}

void AdvertisementManager::ShowBannerAd() {
    if (!adsEnabled()) return;
    // Hiding first also clears the request flag, so the flag must be set after ShowAd().
    HideBannerAd();
    if (BasicAdNetwork* ad = activeBannerAdapter()) {
        ad->ShowAd();
        m_bannerRequested = true;
    }
}

void AdvertisementManager::HideBannerAd() {
    if (BasicAdNetwork* ad = activeBannerAdapter()) {
        ad->HideAd();
        m_bannerRequested = false;
    }
}

void AdvertisementManager::ShowAd(eAdsLoop loop) {
    adsLoop = loop;
    ShowInterstitialAd();
}

// Shows at most one ad: the first in priority order that is set for the current loop and ready.
// Adapters that are not ready are passed over.
void AdvertisementManager::ShowInterstitialAd() {
    if (!adsEnabled()) return;
    for (BasicAdNetwork* ad : interstitialAndVideoAds) {
        if (!ad || ad->configuration.showAdAt != adsLoop) continue;
        if (ad->configuration.adCategory == eAdsCategory::VIDEO) {
            // Video adapters are asked directly, while the others rely on the flag set by
            // SetInterstitialAdReady().
            if (ad->isAdReady()) {
                ad->ShowAd();
                return;
            }
        } else if (ad->configuration.AdReady()) {
            ad->ShowAd();
            // The loaded ad is used up, so this adapter is skipped until it reports another.
            ad->configuration.SetAdReady(false);
            return;
        }
    }
}

void AdvertisementManager::SetInterstitialAdReady(eAdsLoop loop, eAdsNetwork service) {
    for (BasicAdNetwork* ad : interstitialAndVideoAds)
        if (ad && ad->configuration.showAdAt == loop && ad->GetAdNetworkInfo() == service) {
            ad->configuration.SetAdReady(true);
            return;
        }
}

// Marks the failed adapter and moves on to the next in the list, which is started here but not
// shown. When the last one fails, the active banner stays as it was.
void AdvertisementManager::SetBannerAdFailed(eAdsLoop loop, eAdsNetwork service) {
    for (size_t i = 0; i < bannerAds.size(); ++i) {
        BasicAdNetwork* ad = bannerAds[i];
        if (!ad || ad->configuration.showAdAt != loop || ad->GetAdNetworkInfo() != service) continue;
        ad->configuration.SetAdFailedToLoad(true);
        if (i + 1 < bannerAds.size() && bannerAds[i + 1]) {
            BasicAdNetwork* next = bannerAds[i + 1];
            next->InitNetwork();
            activeBannerAd = next->GetAdNetworkInfo();
            m_bannerRequested = false;  // the new service has shown nothing yet
        }
        return;
    }
}

std::string AdvertisementManager::GetAdNetworkName(eAdsNetwork network) {
    switch (network) {
        case eAdsNetwork::ADMOB:
            return "AdMob";
        case eAdsNetwork::CHARTBOOST:
            return "Chartboost";
        case eAdsNetwork::VUNGLE:
            return "Vungle";
        case eAdsNetwork::UNITY:
            return "Unity Ads";
        default:
            return "Default";
    }
}

std::string AdvertisementManager::GetAdTypeName(eAdsType type) {
    switch (type) {
        case eAdsType::BANNER:
            return "Banner";
        case eAdsType::INTERSTITIAL:
            return "Interstitial";
        case eAdsType::VIDEO:
            return "Video";
        // eAdsType has no DEFAULT, so only a value outside the three named ones gets here.
        default:
            return "Default";
    }
}

std::string AdvertisementManager::GetAdsLoopName(eAdsLoop loop) {
    switch (loop) {
        case eAdsLoop::MAINMENU:
            return "Main Menu";
        case eAdsLoop::GAMEPLAY:
            return "Game Play";
        case eAdsLoop::GAMEOVER:
            return "Game Over";
        default:
            return "Default";
    }
}

// Only forgets the pointer; the next Instance() call searches the current world again.
void AdvertisementManager::resetStatics() {
    instance = nullptr;
}
