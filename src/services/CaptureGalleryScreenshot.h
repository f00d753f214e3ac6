#pragma once
// Saves the screen into the photo gallery's album named after the game, under the game's name and
// the local date and time. A long-lived service: Singleton<CaptureGalleryScreenshot>::Instance().
#include <ctime>
#include <functional>
#include <string>

#include "core/Singleton.h"
#include "services/GallerySaver.h"

class CaptureGalleryScreenshot : public Singleton<CaptureGalleryScreenshot> {
public:
    // The gallery facility this service saves through.
    GallerySaver gallery;
    // The local date and time a picture is named after; tests fix it.
    std::function<std::tm()> localTime;

    CaptureGalleryScreenshot();
    static void describe(qe::TypeBuilder<CaptureGalleryScreenshot>& t);
    std::string_view typeName() const override { return "CaptureGalleryScreenshot"; }
    void awake() override;

    void TakeScreenshot();
    void ScreenshotSaved();
    void ImageSaved();

    // GAME_NAME, a space, then "yyyy-MM-dd_HH-mm-ss": the name of every picture the game keeps,
    // its photos and its shared pictures.
    static std::string GalleryPictureName(const std::tm& local);
    // The local date and time now.
    static std::tm LocalNow();
};
