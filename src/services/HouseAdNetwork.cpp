#include "services/HouseAdNetwork.h"

#include <string>

#include "BuildSettings.h"
#include "core/GrownUpGate.h"
#include "core/SoundManager.h"
#include "engine/Object.h"
#include "engine/World.h"
#include "platform/Links.h"
#include "platform/Log.h"
#include "services/AdvertisementManager.h"

void HouseAdNetwork::awake() {
    // What an adapter shows is an ad, whatever its layout calls it: a photo of the game leaves it out.
    if (bannerObject) bannerObject->setRole(qe::ObjectRole::Ad);
    if (interstitialObject) interstitialObject->setRole(qe::ObjectRole::Ad);
    // The handler returns true only when it has closed an interstitial; with none visible it
    // returns false and does nothing.
    world()->takeBackKey(*this, [this] {
        if (!interstitialVisible()) return false;
        OnCloseClicked();
        return true;
    });
}

void HouseAdNetwork::InitNetwork() {
    LoadAd();
}

void HouseAdNetwork::LoadAd() {
    // One load runs at a time, and none starts while an ad is waiting to be shown.
    if (m_loading || m_loaded) return;
    m_loading = true;
    invoke(loadDelay, [this] { AdLoaded(); });
}

void HouseAdNetwork::AdLoaded() {
    // Cleared before the object is looked for, so a load that finds none does not block a later
    // one.
    m_loading = false;
    AdvertisementManager* manager = AdvertisementManager::Instance();
    qe::Object* ad = isBanner() ? bannerObject : interstitialObject;
    if (!ad) {
        if (world())
            world()->log().warning("House ad: no " + std::string(isBanner() ? "banner" : "interstitial") +
                                   " object to show");
        if (isBanner() && manager) manager->SetBannerAdFailed(configuration.showAdAt, GetAdNetworkInfo());
        return;
    }
    m_loaded = true;
    if (isBanner()) {
        if (m_bannerWanted) placeBanner();
    } else if (manager) {
        manager->SetInterstitialAdReady(configuration.showAdAt, GetAdNetworkInfo());
    }
}

void HouseAdNetwork::placeBanner() {
    if (!bannerObject) return;
    AdvertisementManager* manager = AdvertisementManager::Instance();
    // Without a manager the banner goes to the top position.
    bool bottom = manager && manager->bannerAdPosition == eBannerAdPosition::BOTTOM;
    qe::Vec2 at = bottom ? bottomPosition : topPosition;
    qe::Vec3 p = bannerObject->localPosition();
    // The depth z is carried over; only x and y come from the chosen position.
    bannerObject->setLocalPosition({at.x, at.y, p.z});
    bannerObject->setActive(true);
}

void HouseAdNetwork::ShowAd() {
    if (isBanner()) {
        // A banner asked for before it has loaded comes up when the load is done.
        m_bannerWanted = true;
        if (m_loaded) placeBanner();
        return;
    }
    if (!interstitialObject) return;
    interstitialObject->setActive(true);
    // The ad is used up: isAdReady() turns false, and the LoadAd() on closing would return at once
    // if this stayed true.
    m_loaded = false;
}

void HouseAdNetwork::HideAd() {
    // Withdrawing the wish keeps a banner whose load is still running from coming up when it ends.
    // The loaded flag stays, so a later ShowAd() places the banner at once.
    m_bannerWanted = false;
    if (bannerObject) bannerObject->setActive(false);
}

void HouseAdNetwork::OnCloseClicked() {
    if (interstitialObject) interstitialObject->setActive(false);
    LoadAd();
}

void HouseAdNetwork::OnCallToActionClicked() {
    // The store leaves the game: only a grown-up opens it. A child's tap clicks and brings the
    // check, whose cross leaves the ad as it was.
    if (!(isBanner() ? bannerVisible() : interstitialVisible())) return;
    if (SoundManager* sound = Singleton<SoundManager>::Instance()) sound->PlayButtonClickSound();
    GrownUpGate::Ask(*this, WayOut::AdCallToAction, [this] {
        if (qe::World* w = world(); w && w->services().links) w->services().links->open(buildsettings::kMoreGamesUrl);
        if (!isBanner()) OnCloseClicked();
    });
}

bool HouseAdNetwork::bannerVisible() const {
    return bannerObject && bannerObject->activeInHierarchy();
}

bool HouseAdNetwork::interstitialVisible() const {
    return interstitialObject && interstitialObject->activeInHierarchy();
}
