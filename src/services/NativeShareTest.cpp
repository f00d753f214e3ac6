/*
 * Turns a share request into a picture file and a text for the share sheet. OnShare starts a
 * coroutine that waits for the end of the frame, captures the screen, writes a PNG beside the
 * preference file and passes it on with subject, message and app id. The file name is fixed, so a
 * new share overwrites the picture of the one before. When the run has a probe, the component also
 * lets it read the path of the last accepted request.
 */
#include "services/NativeShareTest.h"

#include <SDL.h>
#include <SDL_image.h>

#include <memory>

#include "BuildSettings.h"
#include "engine/Layout.h"
#include "engine/ScenarioProbe.h"
#include "engine/World.h"
#include "platform/Log.h"
#include "platform/Prefs.h"
#include "platform/Video.h"
#include "services/Constants.h"

namespace fs = std::filesystem;

void NativeShareTest::describe(qe::TypeBuilder<NativeShareTest>& t) {
    t.handler("OnShare", &NativeShareTest::OnShare);
}

void NativeShareTest::awake() {
    qe::World* w = world();
    // A slot that is already filled is left alone; m_fillsProbe remembers that this component
    // filled it.
    if (!w || !w->services().probe || w->services().probe->lastSharedFile) return;
    m_fillsProbe = true;
    w->services().probe->lastSharedFile = [this] {
        const auto& last = shareSheet.lastRequest();
        return last ? last->mediaPath.string() : std::string();
    };
}

void NativeShareTest::onDestroy() {
    // The lambda holds this, so it must leave the probe before the component goes. A slot filled
    // by someone else stays.
    if (m_fillsProbe)
        if (qe::World* w = world(); w && w->services().probe) w->services().probe->lastSharedFile = nullptr;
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

fs::path NativeShareTest::ShareFilePath() const {
    qe::World* w = world();
    if (!w || !w->services().prefs) return {};
    return w->services().prefs->file().parent_path() / (Constants::GAME_NAME + ".png");
}

void NativeShareTest::OnShare() {
    startSequence(TakeSSAndShare());
}

qe::Task NativeShareTest::TakeSSAndShare() {
    qe::World* w = world();
    if (!w) co_return;
    w->log().info("Capture screen");
    co_await endOfFrame();

    // The drawn frame at the screen's pixel size, 24-bit RGB, no alpha.
    qe::Video* video = w->services().video;
    std::unique_ptr<SDL_Surface, decltype(&SDL_FreeSurface)> shot(video ? video->captureRgb() : nullptr,
                                                                  &SDL_FreeSurface);
    // Covers both a run without video and a capture that gave nothing.
    if (!shot) {
        w->log().error("Share: the screen could not be captured");
        co_return;
    }
    fs::path file = ShareFilePath();
    // Tested before the folder is created, since an empty path means there are no preferences to
    // write beside.
    if (file.empty()) {
        w->log().error("Share: no data folder to write the picture to");
        co_return;
    }
    std::error_code ec;
    fs::create_directories(file.parent_path(), ec);  // the data folder may not have been written yet
    if (IMG_SavePNG(shot.get(), file.string().c_str()) != 0) {
        w->log().error("Share: cannot write " + file.filename().string() + ": " + IMG_GetError());
        co_return;
    }
    // The app id is passed as the authority, which the share sheet refuses when empty.
    shareSheet.Share(w->services(), file, ShareSubject(), ShareMessage(), true, buildsettings::kAppId);
}
