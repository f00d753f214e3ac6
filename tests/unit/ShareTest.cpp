// Screenshot and sharing: each share picture is the drawn screen as 24-bit RGB in a file of its own,
// named like a photo and kept, handed over with the invitation text; gallery pictures are named
// after the game and the local time; the camera button's flash and hidden buttons follow their
// timeline.
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "BuildSettings.h"
#include "HeadlessWorld.h"
#include "engine/Button.h"
#include "engine/PictureWidget.h"
#include "engine/TouchArea.h"
#include "engine/World.h"
#include "services/CaptureGalleryScreenshot.h"
#include "services/CaptureScreenShot.h"
#include "services/NativeShareTest.h"

namespace fs = std::filesystem;

namespace {

using Surface = std::unique_ptr<SDL_Surface, decltype(&SDL_FreeSurface)>;

struct Rgb {
    int r, g, b;
};
// Converts to RGB24 first, so that the bytes lie as r, g, b whatever layout the picture was loaded
// in. Rows are stepped by pitch, not by width times 3, because they may be padded. The converted
// copy is freed here; the surface passed in stays the caller's.
Rgb centrePixel(SDL_Surface* s) {
    SDL_Surface* rgb = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_RGB24, 0);
    const auto* p = static_cast<const Uint8*>(rgb->pixels) + (rgb->h / 2) * rgb->pitch + (rgb->w / 2) * 3;
    Rgb c{p[0], p[1], p[2]};
    SDL_FreeSurface(rgb);
    return c;
}

class ShareTest : public testkit::HeadlessWorld {
protected:
    NativeShareTest* share() {
        NativeShareTest* s = Singleton<NativeShareTest>::Instance();
        return s;
    }
};

TEST_F(ShareTest, EverySharePictureIsTheDrawnScreenInAFileOfItsOwnNamedLikeAPhoto) {
    NativeShareTest* s = share();
    s->localTime = testkit::aSummerAfternoon;
    const fs::path shared = folder / "prefs" / "Shared";
    const fs::path first = shared / "Quiltora 2024-07-03_14-05-09.png";
    const fs::path second = shared / "Quiltora 2024-07-03_14-05-09 (2).png";

    s->OnShare();
    EXPECT_FALSE(fs::exists(first)) << "the capture waits for the end of the frame";
    frame(1.0 / 60, {1, 0, 0, 1});
    ASSERT_TRUE(fs::exists(first));
    ASSERT_TRUE(probe.answered(NativeShareTest::kLastSharedProbe.name));
    EXPECT_EQ(fs::path(*probe.ask(NativeShareTest::kLastSharedProbe)), first);

    // The same second again: the first picture stays as it was.
    s->OnShare();
    frame(1.0 / 60, {0, 0, 1, 1});
    ASSERT_TRUE(fs::exists(second));
    EXPECT_EQ(fs::path(*probe.ask(NativeShareTest::kLastSharedProbe)), second);
    struct Want {
        fs::path file;
        bool red;
    };
    for (const Want& want : {Want{first, true}, Want{second, false}}) {
        Surface png(IMG_Load(want.file.string().c_str()), &SDL_FreeSurface);
        ASSERT_TRUE(png) << want.file;
        EXPECT_EQ(png->w, video->outputWidth());
        EXPECT_EQ(png->h, video->outputHeight());
        EXPECT_EQ(png->format->BytesPerPixel, 3);
        EXPECT_EQ(png->format->Amask, 0u);
        Rgb c = centrePixel(png.get());
        EXPECT_EQ(c.r > 240 && c.b < 16, want.red) << want.file;
        EXPECT_EQ(c.b > 240 && c.r < 16, !want.red) << want.file;
    }
    EXPECT_EQ(std::distance(fs::directory_iterator(shared), fs::directory_iterator()), 2);
    EXPECT_TRUE(log.contains("Capture screen"));
    EXPECT_EQ(opened, 0) << "headless runs only record the request";
    EXPECT_TRUE(viewer->history().empty());
}

TEST_F(ShareTest, ASharePictureNeverGoesThroughALinkLeftUnderItsName) {
    const fs::path shared = folder / "prefs" / "Shared";
    const fs::path elsewhere = folder / "elsewhere.png";
    fs::create_directories(shared);
    fs::create_symlink(elsewhere, shared / "Quiltora 2024-07-03_14-05-09.png");  // leads nowhere yet
    NativeShareTest* s = share();
    s->localTime = testkit::aSummerAfternoon;
    s->OnShare();
    frame();
    EXPECT_FALSE(fs::exists(elsewhere));
    EXPECT_TRUE(fs::is_symlink(shared / "Quiltora 2024-07-03_14-05-09.png"));
    EXPECT_EQ(fs::path(*probe.ask(NativeShareTest::kLastSharedProbe)), shared / "Quiltora 2024-07-03_14-05-09 (2).png");
    EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(shared / "Quiltora 2024-07-03_14-05-09 (2).png")));
}

TEST_F(ShareTest, RequestCarriesTheInvitationAndTheMarketplaceLink) {
    makeWorld(false);
    share()->OnShare();
    frame();
    const auto& req = Singleton<NativeShareTest>::Instance()->shareSheet.lastRequest();
    ASSERT_TRUE(req);
    const std::string link = std::string("https://") + buildsettings::kMarketHost +
                             "/store/apps/details?id=" + buildsettings::kAppId + "&hl=en";
    EXPECT_EQ(req->message, "Hey, Checkout this awesome Quiltora game, its just amazing.\n" + link);
    EXPECT_EQ(req->subject, "Quiltora");
    EXPECT_TRUE(req->isImage);
    EXPECT_EQ(req->authority, buildsettings::kAppId);
    // Windowed: the message on the clipboard and the picture opened.
    EXPECT_EQ(clipboard.text(), req->message);
    EXPECT_EQ(opened, 1);
    ASSERT_EQ(viewer->history().size(), 1u);
    EXPECT_EQ(viewer->history()[0], req->mediaPath);
}

TEST_F(ShareTest, AShareFileThatCannotBeWrittenLogsAndOpensNothing) {
    makeWorld(false);
    fs::create_directories(folder / "prefs");
    std::ofstream(folder / "prefs" / "Shared") << "a file where the folder should be";
    share()->OnShare();
    frame();
    EXPECT_TRUE(log.contains("Share: cannot write Quiltora "));
    EXPECT_EQ(opened, 0);
    EXPECT_FALSE(Singleton<NativeShareTest>::Instance()->shareSheet.lastRequest());
    EXPECT_EQ(*probe.ask(NativeShareTest::kLastSharedProbe), "");
}

TEST_F(ShareTest, ShareSheetRefusesAMissingFileOrAnEmptyAuthority) {
    makeWorld(false);
    ShareSheet sheet;
    const fs::path file = folder / "x.png";
    EXPECT_FALSE(sheet.Share(world->services(), file, "s", "m", true, "id"));
    std::FILE* f = std::fopen(file.string().c_str(), "wb");
    std::fclose(f);
    EXPECT_FALSE(sheet.Share(world->services(), file, "s", "m", true, ""));
    EXPECT_EQ(opened, 0);
    EXPECT_FALSE(sheet.lastRequest());
    EXPECT_TRUE(sheet.Share(world->services(), file, "s", "m", true, "id"));
    EXPECT_EQ(opened, 1);
}

TEST_F(ShareTest, GalleryPictureIsNamedAfterTheGameAndTheLocalTime) {
    CaptureGalleryScreenshot* g = Singleton<CaptureGalleryScreenshot>::Instance();
    g->localTime = testkit::aSummerAfternoon;
    g->gallery.albumFolder = [this](std::string_view album) { return std::optional(folder / "Pictures" / album); };
    g->TakeScreenshot();
    EXPECT_EQ(g->gallery.lastRequestedName(), "Quiltora 2024-07-03_14-05-09");
    EXPECT_EQ(g->gallery.lastRequestedAlbum(), "Quiltora");
    EXPECT_FALSE(log.contains("Finished saving Image")) << "completion comes from the save, after the frame";
    frame();
    const fs::path saved = folder / "Pictures" / "Quiltora" / "Quiltora 2024-07-03_14-05-09.png";
    EXPECT_TRUE(fs::exists(saved));
    EXPECT_TRUE(log.contains("Screenshot finished saving"));
    EXPECT_TRUE(log.contains("Finished saving Image"));

    g->TakeScreenshot();  // the same second again: the gallery keeps both
    frame();
    EXPECT_TRUE(fs::exists(folder / "Pictures" / "Quiltora" / "Quiltora 2024-07-03_14-05-09 (2).png"));
    EXPECT_TRUE(fs::exists(saved));
}

TEST_F(ShareTest, CameraButtonFlashesThenTakesThePictureWithButtonsHiddenAndLogoShown) {
    CaptureGalleryScreenshot* g = Singleton<CaptureGalleryScreenshot>::Instance();
    g->gallery.albumFolder = [this](std::string_view album) { return std::optional(folder / "Pictures" / album); };
    qe::Object* flash = world->createObject("Flash");
    qe::Object* logo = world->createObject("Logo");
    qe::Object* b1 = world->createObject("B1");
    qe::Object* b2 = world->createObject("B2");
    flash->setActive(false);
    logo->setActive(false);
    auto* cam = world->createObject("Screen")->add<CaptureScreenShot>();
    cam->cameraFlashObject = flash;
    cam->logos = logo;
    cam->buttons = {b1, b2};
    frame();

    cam->CameraBtnClick();
    EXPECT_TRUE(flash->activeSelf());
    EXPECT_TRUE(logo->activeSelf());
    EXPECT_FALSE(b1->activeSelf() || b2->activeSelf());
    // The steps add up to 0.15, 0.25 and 0.4 s after the click. At 0.15 s the flash is still on
    // and no picture has been requested.
    frame(0.15);
    EXPECT_TRUE(flash->activeSelf());
    EXPECT_TRUE(g->gallery.lastRequestedName().empty());
    frame(0.1);  // 0.25 s: flash gone, picture taken, buttons still hidden
    EXPECT_FALSE(flash->activeSelf());
    EXPECT_FALSE(g->gallery.lastSavedFile().empty());
    EXPECT_FALSE(b1->activeSelf());
    EXPECT_TRUE(logo->activeSelf());
    // The buttons return later than the photo, so that they cannot get into it.
    frame(0.15);  // 0.4 s
    EXPECT_TRUE(b1->activeSelf() && b2->activeSelf());
    EXPECT_FALSE(logo->activeSelf());
}

// The gallery photo shows the game's picture and the logo, and leaves out every control, hint and
// ad of the screen, whatever they are called; on screen they come back with the buttons.
TEST_F(ShareTest, TheGalleryPhotoLeavesEveryControlHintAndAdOutAndKeepsThePicture) {
    CaptureGalleryScreenshot* g = Singleton<CaptureGalleryScreenshot>::Instance();
    g->gallery.albumFolder = [this](std::string_view album) { return std::optional(folder / "Pictures" / album); };
    struct Thing {
        const char* name;
        int x;
        bool inPhoto;
    };
    const Thing things[] = {
        {"Garment", 100, true},        // the game's picture
        {"Sunflower", 250, false},     // a control by its layout's word, named anyhow
        {"Pebble", 400, false},        // a pressable control (a Button without a click of its own)
        {"PointingHand", 550, false},  // a hint
        {"Poster", 700, false},        // an ad
        {"DraggedTool", 850, true},    // dragged, not tapped: part of the picture
        {"Stage", 1000, true},         // swaps its character at a tap, and is still the picture
        {"Logo", 1150, true},
    };
    std::map<std::string, qe::Object*> made;
    for (const Thing& t : things) {
        qe::Object* o = world->createObject(t.name);
        o->setLocalPosition({float(t.x), 360});
        auto* w = o->add<qe::PictureWidget>();
        w->picture = assets->picture("Box");
        w->size = {80, 80};
        made[t.name] = o;
    }
    made["Sunflower"]->add<qe::TouchArea>()->onClick.listen([](const qe::EventArgs&) {});
    made["Sunflower"]->setRole(qe::ObjectRole::Control);
    made["Stage"]->add<qe::TouchArea>()->onClick.listen([](const qe::EventArgs&) {});
    made["Pebble"]->add<qe::Button>();
    made["PointingHand"]->setRole(qe::ObjectRole::Hint);
    made["Poster"]->setRole(qe::ObjectRole::Ad);
    made["DraggedTool"]->add<qe::TouchArea>()->onDown.listen([](const qe::EventArgs&) {});
    made["Logo"]->setActive(false);
    auto* cam = world->createObject("Menu")->add<CaptureScreenShot>();
    cam->logos = made["Logo"];
    frame();

    cam->CameraBtnClick();
    frame(0.25);  // the photo is taken
    ASSERT_FALSE(g->gallery.lastSavedFile().empty());
    Surface photo(IMG_Load(g->gallery.lastSavedFile().string().c_str()), &SDL_FreeSurface);
    ASSERT_TRUE(photo);
    Surface rgb(SDL_ConvertSurfaceFormat(photo.get(), SDL_PIXELFORMAT_RGB24, 0), &SDL_FreeSurface);
    auto whiteAt = [](SDL_Surface* s, int x) {
        const auto* p = static_cast<const Uint8*>(s->pixels) + 360 * s->pitch + x * 3;
        return p[0] > 200 && p[1] > 200 && p[2] > 200;
    };
    for (const Thing& t : things) EXPECT_EQ(whiteAt(rgb.get(), t.x), t.inPhoto) << t.name << " in the photo";
    EXPECT_EQ(world->hitTest({250, 360}), nullptr) << "a control left out of the picture cannot be tapped either";
    EXPECT_NE(world->hitTest({1000, 360}), nullptr) << "the stage is the picture: it stays in and can be tapped";

    frame(0.15);  // 0.4 s: the screen is whole again
    video->beginFrame({0, 0, 0, 1});
    world->draw(*video);
    qe::Image shot = video->captureRgb();
    video->endFrame();
    Surface screen(SDL_CreateRGBSurfaceWithFormatFrom(shot.pixels.data(), shot.width, shot.height, 24, shot.stride,
                                                      SDL_PIXELFORMAT_RGB24),
                   &SDL_FreeSurface);
    for (const Thing& t : things)
        EXPECT_EQ(whiteAt(screen.get(), t.x), std::string(t.name) != "Logo") << t.name << " on the screen";
    EXPECT_NE(world->hitTest({250, 360}), nullptr);
}

// A menu that goes away before its photo is done gives the screen its furniture back.
TEST_F(ShareTest, AMenuGoneBeforeItsPhotoLeavesNothingOut) {
    qe::Object* control = world->createObject("Next");
    control->add<qe::Button>();
    qe::Object* menu = world->createObject("Menu");
    auto* cam = menu->add<CaptureScreenShot>();
    frame();
    cam->CameraBtnClick();
    EXPECT_TRUE(world->isLeftOut(*control));
    // No frame has run since the click, so the photo is still pending. Hiding the menu must give
    // the control back at once, as the menu's own timeline will not get to do it.
    menu->setActive(false);
    EXPECT_FALSE(world->isLeftOut(*control));
}

}  // namespace
