#pragma once
// Our own ad adapter: house ads drawn from the game's pictures, never touching the network.
// As a banner adapter (configuration.adType BANNER) it shows `bannerObject` at the top or bottom
// position, by the ad manager's bannerAdPosition. Otherwise it shows `interstitialObject` full
// screen; a close button inside it (bound to OnCloseClicked) hides it and loads the next one.
// "Loading" is a short delayed call, after which the adapter reports to the ad manager.
// A house ad advertises the makers' other games, never this one: its Play (the whole banner, the
// interstitial's Play button) opens the more-games page of the build settings, the page the main
// menu's more-games button opens.
#include "platform/Math.h"
#include "services/BasicAdNetwork.h"

namespace qe {
class Object;
}

class HouseAdNetwork : public BasicAdNetwork {
public:
    // The service this adapter answers for in the manager's lists.
    eAdsNetwork network = eAdsNetwork::DEFAULT;
    // The banner (picture Ads/HouseBanner), hidden in the layout.
    qe::Object* bannerObject = nullptr;
    // The full-screen interstitial (picture Ads/HouseInterstitial with a close button Ads/AdClose),
    // hidden in the layout.
    qe::Object* interstitialObject = nullptr;
    // Seconds a "load" takes.
    float loadDelay = 0.5f;
    // Where the banner goes for eBannerAdPosition TOP and BOTTOM (local position of bannerObject).
    qe::Vec2 topPosition{0, -315};
    qe::Vec2 bottomPosition{0, 315};

    static void describe(qe::TypeBuilder<HouseAdNetwork>& t);
    std::string_view typeName() const override { return "HouseAdNetwork"; }

    // The back key closes a shown interstitial and does nothing else, as a platform's ad does.
    void awake() override;
    void InitNetwork() override;
    void ShowAd() override;
    void HideAd() override;
    bool isAdReady() override { return m_loaded; }
    eAdsNetwork GetAdNetworkInfo() override { return network; }

    // Bound to the interstitial's close button.
    void OnCloseClicked();
    // Bound to the banner and to the interstitial's Play button: the more-games page, through the
    // grown-ups' check. A passed check also closes the interstitial; the banner stays.
    void OnCallToActionClicked();

    bool isBanner() const { return configuration.adType == eAdsType::BANNER; }
    bool bannerVisible() const;
    std::optional<bool> bannerOnScreen() const override { return bannerVisible(); }
    bool interstitialVisible() const;

private:
    void LoadAd();
    void AdLoaded();
    void placeBanner();

    bool m_loaded = false;
    bool m_loading = false;
    bool m_bannerWanted = false;
};
