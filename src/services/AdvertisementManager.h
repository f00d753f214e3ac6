#pragma once
// The ad layer: two priority-ordered lists of ad adapters (banners; interstitials and videos),
// chosen by the point of the game flow (loop) and gated by the player's consent. The manager never
// talks to an ad service itself; the adapters report loads and failures back to it.
#include <string>
#include <vector>

#include "engine/Component.h"
#include "engine/ReflectFwd.h"
#include "engine/ScenarioProbesFwd.h"
#include "services/AdEnums.h"

class BasicAdNetwork;

class AdvertisementManager : public qe::Component {
public:
    // Whether the ad layer's current banner is shown, for a scenario to ask.
    static constexpr qe::ProbeKey<bool()> kBannerProbe{"banner shown"};

    // Where banners go; the adapters place them.
    eBannerAdPosition bannerAdPosition = eBannerAdPosition::TOP;
    std::vector<BasicAdNetwork*> androidBannerAds;
    std::vector<BasicAdNetwork*> androidInterstitialAndVideoAds;
    std::vector<BasicAdNetwork*> iOSBannerAds;
    std::vector<BasicAdNetwork*> iOSInterstitialAndVideoAds;
    std::vector<BasicAdNetwork*> windowsBannerAds;
    std::vector<BasicAdNetwork*> windowsInterstitialAndVideoAds;
    // The lists in use, sorted by priority before the first frame.
    std::vector<BasicAdNetwork*> bannerAds;
    std::vector<BasicAdNetwork*> interstitialAndVideoAds;
    // The loop of the next interstitial request.
    eAdsLoop adsLoop = eAdsLoop::DEFAULT;
    // The service whose banner is current.
    eAdsNetwork activeBannerAd = eAdsNetwork::DEFAULT;

    static void describe(qe::TypeBuilder<AdvertisementManager>& t);
    std::string_view typeName() const override { return "AdvertisementManager"; }
    void awake() override;
    void start() override;
    void onDestroy() override;

    static AdvertisementManager* Instance();

    void ShowBannerAd();
    void HideBannerAd();
    void ShowAd(eAdsLoop loop);
    void ShowInterstitialAd();

    void SetInterstitialAdReady(eAdsLoop loop, eAdsNetwork service);
    void SetBannerAdFailed(eAdsLoop loop, eAdsNetwork service);

    static std::string GetAdNetworkName(eAdsNetwork network);
    static std::string GetAdTypeName(eAdsType type);
    static std::string GetAdsLoopName(eAdsLoop loop);

    // Ascending adPriority, equal priorities in layout order; lists under two entries are left alone.
    static void SortByPriority(std::vector<BasicAdNetwork*>& list);
    // The first banner adapter of the active service, or nullptr.
    BasicAdNetwork* activeBannerAdapter() const;
    // Whether the active banner is on screen: house banners are asked, others go by the last
    // show / hide asked of them.
    bool bannerShown() const;

    static void resetStatics();

private:
    // The player agreed to ads in the consent popup (the game manager's Ads_Enabled).
    bool adsEnabled() const;
    void InitializeNetworks();

    bool m_bannerRequested = false;
    qe::ProbeAnswer m_bannerProbe;
    static inline AdvertisementManager* instance = nullptr;
};
