/*
 * Passes the game's requests to JavaScript functions of the page in an Emscripten build; in other
 * builds the same functions answer at once or do nothing. Both halves share one atomic flag,
 * g_keeps: storageChanged() writes it, in a browser the end of a copy does too, and storageKeeps()
 * reads it. The start-up callback crosses the page as a raw pointer, which whenStorageReady()
 * allocates and runReady() runs and frees.
 */
#include "platform/Browser.h"

#include <atomic>
#include <fstream>
#include <iterator>
#include <vector>

#include "platform/Log.h"

#ifdef __EMSCRIPTEN__
extern "C" {
// web/quiltora-library.js
void quiltora_storage_mount(const char* folder, void (*ready)(void*), void* arg, void (*kept)(int),
                            const char* otherTab, const char* playHere);
void quiltora_storage_sync();
int quiltora_offer_file(const void* bytes, int size, const char* name, const char* type, int share, const char* title,
                        const char* text);
void quiltora_show_error(const char* message);
void quiltora_page_playing();
void quiltora_page_quit();
void quiltora_keep_canvas_picture();
}
#endif

namespace qe {

namespace {
// The outcome of the last write or copy into the browser's storage.
std::atomic<bool> g_keeps{true};
}  // namespace

bool storageKeeps() {
    return g_keeps.load();
}

#ifdef __EMSCRIPTEN__

namespace {
// A second call with the same arg would use a deleted function, so the page may call this only
// once for each mount.
void runReady(void* arg) {
    auto* then = static_cast<std::function<void()>*>(arg);
    (*then)();
    delete then;
}

// The page's copy into the browser's storage has ended (1: everything is in it).
void storageCopied(int ok) {
    g_keeps = ok != 0;
}
}  // namespace

void whenStorageReady(const std::filesystem::path& folder, const OtherTabTexts& texts, std::function<void()> then) {
    quiltora_storage_mount(folder.c_str(), &runReady, new std::function<void()>(std::move(then)), &storageCopied,
                           texts.message.c_str(), texts.playHere.c_str());
}

void storageChanged(bool written) {
    // The page's own file system is memory: a write failing there is no reason to stop copying.
    if (!written) g_keeps = false;
    // Nothing here turns the flag back to true: that takes a copy that ends with a non-zero ok, in
    // storageCopied().
    quiltora_storage_sync();
}

bool offerPicture(Log& log, const std::filesystem::path& file, const std::string& downloadName, bool share,
                  const std::string& title, const std::string& text) {
    std::ifstream in(file, std::ios::binary);
    std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // A file that cannot be opened leaves the stream failed but not at its end, which is what this
    // catches; an empty file that opens passes.
    if (!in.good() && !in.eof()) {
        log.error("cannot read " + file.filename().string() + " to hand it over");
        return false;
    }
    if (!quiltora_offer_file(bytes.data(), int(bytes.size()), downloadName.c_str(), "image/png", share ? 1 : 0,
                             title.c_str(), text.c_str())) {
        log.error("the page could not hand over " + downloadName);
        return false;
    }
    log.info(std::string(share ? "shared " : "downloaded ") + downloadName);
    return true;
}

void showPageError(const std::string& message) {
    quiltora_show_error(message.c_str());
}

void pagePlaying() {
    quiltora_page_playing();
}

void pageQuit() {
    quiltora_page_quit();
}

void keepCanvasPicture() {
    quiltora_keep_canvas_picture();
}

#else

void whenStorageReady(const std::filesystem::path&, const OtherTabTexts&, std::function<void()> then) {
    then();
}

void storageChanged(bool written) {
    // No copy follows on the desktop, so the outcome of the write itself decides.
    g_keeps = written;
}

bool offerPicture(Log&, const std::filesystem::path&, const std::string&, bool, const std::string&,
                  const std::string&) {
    return false;
}

void showPageError(const std::string&) {}

void pagePlaying() {}

void pageQuit() {}

void keepCanvasPicture() {}

#endif

}  // namespace qe
