#pragma once
// Base of every ad adapter. The ad manager only ever talks to adapters through these operations;
// an adapter reports back with AdvertisementManager::SetInterstitialAdReady / SetBannerAdFailed.
#include <optional>

#include "engine/Component.h"
#include "engine/ReflectFwd.h"
#include "services/AdEnums.h"
#include "services/AdNetworkConfiguration.h"

class BasicAdNetwork : public qe::Component {
public:
    AdNetworkConfiguration configuration;

    static void describe(qe::TypeBuilder<BasicAdNetwork>& t);
    std::string_view typeName() const override { return "BasicAdNetwork"; }

    // Start the ad service and begin loading this adapter's ad.
    virtual void InitNetwork() {}
    // Show the ad now: the banner, or the interstitial / video full screen.
    virtual void ShowAd() {}
    // Hide the banner.
    virtual void HideAd() {}
    // For video adapters: whether a video can be shown now.
    virtual bool isAdReady() { return false; }
    // The ad service this adapter serves.
    virtual eAdsNetwork GetAdNetworkInfo() { return eAdsNetwork::DEFAULT; }
    // Whether this adapter's banner is on screen; an adapter that cannot tell says nothing (empty).
    virtual std::optional<bool> bannerOnScreen() const { return std::nullopt; }
};
