/*
 * Saves the screen as a picture in an album folder, as a coroutine that waits for the end of the
 * frame, picks the folder, captures, writes the file and then calls the listeners. Each failure
 * before the file is written logs an error and ends the sequence, so listeners hear only of
 * pictures that were saved.
 */
#include "services/GallerySaver.h"

#include "engine/Component.h"
#include "engine/World.h"
#include "platform/AtomicFile.h"
#include "platform/Browser.h"
#include "platform/Log.h"
#include "platform/PicturesFolder.h"
#include "platform/PngFile.h"
#include "platform/Video.h"

namespace fs = std::filesystem;

GallerySaver::GallerySaver() = default;

std::string GallerySaver::safeFileName(std::string name) {
    // "a/b" becomes "a_b" and "../x" becomes ".._x".
    for (char& c : name)
        if (c == '/' || c == '\\' || c == '\0') c = '_';
    if (name.empty() || name == "." || name == "..") name = "picture";
    return name;
}

qe::Task GallerySaver::SaveScreenshotToGallery(qe::Component& owner, std::string fileName, std::string albumName,
                                               bool notify) {
    // Noted before the wait, so they tell of the request even when the save fails. The strings are
    // taken by value and live in the coroutine across the wait; owner is a reference and must
    // outlive it.
    m_lastName = fileName;
    m_lastAlbum = albumName;
    co_await owner.endOfFrame();

    qe::World* world = owner.world();
    if (!world) co_return;
    qe::Log& log = world->log();
    std::optional<fs::path> folder;
    if (albumFolder)
        folder = albumFolder(albumName);
    else if (const std::string& pictures = world->services().picturesDir; !pictures.empty())
        folder = qe::albumFolder(albumName, pictures);
    else
        folder = qe::albumFolder(albumName);
    if (!folder) {
        log.error("Gallery: no album folder for '" + albumName + "'");
        co_return;
    }
    // Without a video service the frame is empty and ends in the same error as a failed capture.
    const qe::Image frame = world->services().video ? world->services().video->captureRgb() : qe::Image();
    if (frame.empty()) {
        log.error("Gallery: the screen could not be captured");
        co_return;
    }
    std::string error, warning;
    std::optional<fs::path> saved = qe::writeNewPng(*folder, safeFileName(fileName), frame, error, warning,
                                                    fileCalls ? *fileCalls : qe::FileCalls::system());
    if (!saved) {
        log.error("Gallery: cannot save " + safeFileName(fileName) + ".png: " + error);
        co_return;
    }
    if (!warning.empty()) log.warning("Gallery: " + warning);
    const fs::path& file = *saved;
    // The path comes from the writer, since the name may have gained a number.
    m_lastFile = file;
    // A desktop gallery indexes its folder by itself; in a browser the picture becomes the player's
    // download and the page's copy goes.
    std::error_code ec;
    if (qe::kInBrowser && qe::offerPicture(log, file, file.filename().string(), false)) fs::remove(file, ec);
    log.info("Gallery: saved " + albumName + "/" + file.filename().string());
    if (!notify) co_return;
    // Every screenshot listener runs before the first image listener. Empty ones are skipped
    // because calling an empty std::function throws.
    for (auto& n : m_screenshotSaved)
        if (n) n();
    for (auto& n : m_imageSaved)
        if (n) n();
}
