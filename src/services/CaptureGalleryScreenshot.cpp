#include "services/CaptureGalleryScreenshot.h"

#include <chrono>

#include "services/Constants.h"

CaptureGalleryScreenshot::CaptureGalleryScreenshot() : localTime(LocalNow) {}

std::tm CaptureGalleryScreenshot::LocalNow() {
    std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
    std::tm local{};
    localtime_r(&now, &local);
    return local;
}

void CaptureGalleryScreenshot::awake() {
    // Once, for the service's whole life, before anything can ask it for a photo: the service is
    // made on demand by the first camera press, whose save would otherwise finish unheard.
    gallery.subscribeScreenshotSaved([this] { ScreenshotSaved(); });
    gallery.subscribeImageSaved([this] { ImageSaved(); });
}

std::string CaptureGalleryScreenshot::GalleryPictureName(const std::tm& local) {
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y-%m-%d_%H-%M-%S", &local);
    return Constants::GAME_NAME + " " + stamp;
}

void CaptureGalleryScreenshot::TakeScreenshot() {
    std::string name = GalleryPictureName(localTime ? localTime() : std::tm{});
    startSequence(gallery.SaveScreenshotToGallery(*this, name, Constants::GAME_NAME, true));
}

void CaptureGalleryScreenshot::ScreenshotSaved() {
    if (qe::World* w = world()) w->log().info("Screenshot finished saving");
}

void CaptureGalleryScreenshot::ImageSaved() {
    if (qe::World* w = world()) w->log().info("Finished saving Image");
}
