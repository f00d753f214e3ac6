/*
 * Turns a press of the share button into a picture file and a request to shareSheet. OnShare
 * starts the sequence TakeSSAndShare, which captures the frame, writes it as PNG and calls Share
 * last, so a failed capture, a missing folder or a failed write ends it with an error in the log
 * and nothing handed over. shareSheet remembers the request it accepted, and the probe answered in
 * awake reads it from there.
 */
#include "services/NativeShareTest.h"

#include <optional>
#include <vector>

#include "BuildSettings.h"
#include "engine/ScenarioProbes.h"
#include "engine/World.h"
#include "platform/AtomicFile.h"
#include "platform/Browser.h"
#include "platform/Log.h"
#include "platform/PngFile.h"
#include "platform/Prefs.h"
#include "platform/Video.h"
#include "services/CaptureGalleryScreenshot.h"
#include "services/Constants.h"
#include "services/GallerySaver.h"

namespace fs = std::filesystem;

void NativeShareTest::awake() {
    qe::World* w = world();
    if (!w || !w->services().probes) return;
    // The answer is worked out when a scenario asks, so it follows later shares without being set
    // again. It holds this, which is why onDestroy resets it.
    m_lastSharedProbe = w->services().probes->answer(kLastSharedProbe, [this] {
        const auto& last = shareSheet.lastRequest();
        return last ? last->mediaPath.string() : std::string();
    });
}

void NativeShareTest::onDestroy() {
    m_lastSharedProbe.reset();
    Singleton<NativeShareTest>::onDestroy();
}

std::string NativeShareTest::MarketLink() {
    return std::string("https://") + buildsettings::kMarketHost + "/store/apps/details?id=" + buildsettings::kAppId +
           "&hl=en";
}

std::string NativeShareTest::ShareMessage() {
    return "Hey, Checkout this awesome " + Constants::GAME_NAME + " game, its just amazing.\n" + MarketLink();
}

std::string NativeShareTest::ShareSubject() {
    return Constants::GAME_NAME;
}

NativeShareTest::NativeShareTest() : localTime(CaptureGalleryScreenshot::LocalNow) {}

// The folder sits beside the preference file: data/prefs gives data/Shared. It is only named here,
// not created.
fs::path NativeShareTest::ShareFolder() const {
    qe::World* w = world();
    if (!w || !w->services().prefs) return {};
    return w->services().prefs->file().parent_path() / "Shared";
}

void NativeShareTest::OnShare() {
    startSequence(TakeSSAndShare());
}

qe::Task NativeShareTest::TakeSSAndShare() {
    qe::World* w = world();
    if (!w) co_return;
    w->log().info("Capture screen");
    // Captured any earlier, the picture could miss what this frame has still to draw.
    co_await endOfFrame();

    // The drawn frame at the screen's pixel size, 24-bit RGB, no alpha.
    qe::Video* video = w->services().video;
    // Without a video service the image is empty and takes the same way out as a failed capture.
    const qe::Image frame = video ? video->captureRgb() : qe::Image();
    if (frame.empty()) {
        w->log().error("Share: the screen could not be captured");
        co_return;
    }
    fs::path folder = ShareFolder();
    if (folder.empty()) {
        w->log().error("Share: no data folder to write the picture to");
        co_return;
    }
    // A browser hands the picture to the player (a download or its share dialog) and keeps its
    // own storage small: the page holds on to the newest picture only.
    if (qe::kInBrowser) {
        std::error_code ec;
        // The paths are gathered first and removed afterwards, because removing entries during the
        // walk leaves it unspecified what the iterator still sees. A folder that does not exist
        // yet sets ec, and the list stays empty.
        std::vector<fs::path> earlier;
        for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec))
            earlier.push_back(it->path());
        for (const fs::path& picture : earlier) fs::remove(picture, ec);
    }
    // A picture of its own, named like a photo: the viewer may still be showing the last one.
    const std::string name =
        GallerySaver::safeFileName(CaptureGalleryScreenshot::GalleryPictureName(localTime ? localTime() : std::tm{}));
    std::string error, warning;
    std::optional<fs::path> file =
        qe::writeNewPng(folder, name, frame, error, warning, fileCalls ? *fileCalls : qe::FileCalls::system());
    if (!file) {
        w->log().error("Share: cannot write " + name + ".png: " + error);
        co_return;
    }
    // A warning does not stop the share, since the file has been written.
    if (!warning.empty()) w->log().warning("Share: " + warning);
    shareSheet.Share(w->services(), *file, ShareSubject(), ShareMessage(), true, buildsettings::kAppId);
}
