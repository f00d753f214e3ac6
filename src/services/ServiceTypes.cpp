// What the layouts may name among the component types of src/services, all in this one file: each
// type's describe() (declared in its header, written here) with the fields a layout may set and the
// handlers it may bind, in the order they are listed, and the registration that gives the type its
// name in layouts.
#include "services/ServiceTypes.h"

#include "engine/FieldCodecs.h"
#include "services/AdvertisementManager.h"
#include "services/AnalyticsClient.h"
#include "services/BasicAdNetwork.h"
#include "services/CaptureGalleryScreenshot.h"
#include "services/CaptureScreenShot.h"
#include "services/GoogleAnalytics.h"
#include "services/HouseAdNetwork.h"
#include "services/NativeShareTest.h"
#include "services/PhotoAlbumFlight.h"
#include "services/WardrobeKeeper.h"

// There is nothing for a layout to set or bind, but the type is still registered below, so a
// layout can name it.
void AnalyticsClient::describe(qe::TypeBuilder<AnalyticsClient>&) {}

void GoogleAnalytics::describe(qe::TypeBuilder<GoogleAnalytics>& t) {
    t.field("GAComponent", &GoogleAnalytics::GAComponent);
}

void BasicAdNetwork::describe(qe::TypeBuilder<BasicAdNetwork>& t) {
    t.field("configuration", &BasicAdNetwork::configuration);
}

void HouseAdNetwork::describe(qe::TypeBuilder<HouseAdNetwork>& t) {
    // Takes in what BasicAdNetwork describes, so configuration is not listed again.
    t.inherits<BasicAdNetwork>();
    t.field("network", &HouseAdNetwork::network);
    t.field("bannerObject", &HouseAdNetwork::bannerObject);
    t.field("interstitialObject", &HouseAdNetwork::interstitialObject);
    t.field("loadDelay", &HouseAdNetwork::loadDelay);
    t.field("topPosition", &HouseAdNetwork::topPosition);
    t.field("bottomPosition", &HouseAdNetwork::bottomPosition);
    // A layout finds a handler by this text. Changing the text cuts off the layouts that use it,
    // while the C++ method can be renamed freely as long as the pointer follows.
    t.handler("OnCloseClicked", &HouseAdNetwork::OnCloseClicked);
    t.handler("OnCallToActionClicked", &HouseAdNetwork::OnCallToActionClicked);
}

void AdvertisementManager::describe(qe::TypeBuilder<AdvertisementManager>& t) {
    // One position for the banner, then a pair of fields for each of Android, iOS and Windows:
    // banners apart, interstitials and videos together.
    t.field("bannerAdPosition", &AdvertisementManager::bannerAdPosition);
    t.field("androidBannerAds", &AdvertisementManager::androidBannerAds);
    t.field("androidInterstitialAndVideoAds", &AdvertisementManager::androidInterstitialAndVideoAds);
    t.field("iOSBannerAds", &AdvertisementManager::iOSBannerAds);
    t.field("iOSInterstitialAndVideoAds", &AdvertisementManager::iOSInterstitialAndVideoAds);
    t.field("windowsBannerAds", &AdvertisementManager::windowsBannerAds);
    t.field("windowsInterstitialAndVideoAds", &AdvertisementManager::windowsInterstitialAndVideoAds);
    t.field("adsLoop", &AdvertisementManager::adsLoop);
}

void CaptureScreenShot::describe(qe::TypeBuilder<CaptureScreenShot>& t) {
    t.field("cameraFlashObject", &CaptureScreenShot::cameraFlashObject);
    t.field("buttons", &CaptureScreenShot::buttons);
    t.field("logos", &CaptureScreenShot::logos);
    t.handler("CameraBtnClick", &CaptureScreenShot::CameraBtnClick);
    t.handler("SetCameraFlashOff", &CaptureScreenShot::SetCameraFlashOff);
    t.handler("EnableButtons", &CaptureScreenShot::EnableButtons);
}

void CaptureGalleryScreenshot::describe(qe::TypeBuilder<CaptureGalleryScreenshot>& t) {
    t.handler("TakeScreenshot", &CaptureGalleryScreenshot::TakeScreenshot);
}

// Only the press is open to layouts; shareSheet, localTime and fileCalls can be reached from code
// alone.
void NativeShareTest::describe(qe::TypeBuilder<NativeShareTest>& t) {
    t.handler("OnShare", &NativeShareTest::OnShare);
}

// Fly ends at once when album or photo is unset, so a layout has to name both. The two times may
// be left out and then keep the header's 0.6 and 0.9 seconds. With Play bound, a layout can start
// the flight without a saved photo.
void PhotoAlbumFlight::describe(qe::TypeBuilder<PhotoAlbumFlight>& t) {
    t.field("album", &PhotoAlbumFlight::album);
    t.field("photo", &PhotoAlbumFlight::photo);
    t.field("flightSeconds", &PhotoAlbumFlight::flightSeconds);
    t.field("staySeconds", &PhotoAlbumFlight::staySeconds);
    t.handler("Play", &PhotoAlbumFlight::Play);
}

// The garments come from the wardrobe's file and not from a layout, so there is no field here; the
// cast only keeps the unused parameter from raising a warning.
void WardrobeKeeper::describe(qe::TypeBuilder<WardrobeKeeper>& t) {
    (void)t;
}

// A new component type needs its line here as well as its describe(). The text is the name layouts
// use, and NativeShareTest, for one, returns the same text from typeName().
void registerServiceTypes(qe::TypeRegistry& r) {
    r.add<AnalyticsClient>("AnalyticsClient");
    r.add<GoogleAnalytics>("GoogleAnalytics");
    r.add<BasicAdNetwork>("BasicAdNetwork");
    r.add<HouseAdNetwork>("HouseAdNetwork");
    r.add<AdvertisementManager>("AdvertisementManager");
    r.add<CaptureScreenShot>("CaptureScreenShot");
    r.add<CaptureGalleryScreenshot>("CaptureGalleryScreenshot");
    r.add<NativeShareTest>("NativeShareTest");
    r.add<PhotoAlbumFlight>("PhotoAlbumFlight");
    r.add<WardrobeKeeper>("WardrobeKeeper");
}

// Static state outlives a World, so without this a second run in the same process would begin with
// what the first one left. PhotoAlbumFlight has no static data and is not listed.
void resetServiceStatics() {
    GoogleAnalytics::resetStatics();
    AnalyticsClient::resetStatics();
    AdvertisementManager::resetStatics();
    // Each Singleton<T> has statics of its own, so resetting one leaves the others as they are: a
    // new singleton service needs its own line.
    Singleton<CaptureGalleryScreenshot>::resetStatics();
    Singleton<NativeShareTest>::resetStatics();
    Singleton<WardrobeKeeper>::resetStatics();
}
