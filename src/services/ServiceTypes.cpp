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

void resetServiceStatics() {
    GoogleAnalytics::resetStatics();
    AnalyticsClient::resetStatics();
    AdvertisementManager::resetStatics();
    Singleton<CaptureGalleryScreenshot>::resetStatics();
    Singleton<NativeShareTest>::resetStatics();
    Singleton<WardrobeKeeper>::resetStatics();
}
