#pragma once
// What the game needs from a web browser that SDL does not give: a preference folder kept in the
// browser's storage (IndexedDB) and played by one tab at a time, pictures handed to the player as a
// download or to the share dialog, and messages on the page. On the desktop these do nothing, or at
// once what is asked.
#include <filesystem>
#include <functional>
#include <string>

namespace qe {

class Log;

#ifdef __EMSCRIPTEN__
inline constexpr bool kInBrowser = true;
#else
inline constexpr bool kInBrowser = false;
#endif

// Makes `folder` the browser-kept folder and loads what an earlier visit stored there, then calls
// `then` (in the browser later, from the page's event loop; on the desktop at once). While the game
// plays in another tab of the same browser, the page says so with `texts` under a picture and waits
// for that tab to close, or to hand the game over when the player asks for it here.
struct OtherTabTexts {
    std::string message;   // "the game is open in another tab"
    std::string playHere;  // the button that brings it here
};
void whenStorageReady(const std::filesystem::path& folder, const OtherTabTexts& texts, std::function<void()> then);

// A file the game keeps was written, replaced or removed (`written` false: the write failed). Every
// writer of the preference folder reports here, through writeFileAtomically, appendToKeptFile and
// removeKeptFile. In a browser its storage gets the folder's files now, since a tab may be closed
// at any moment without warning (and again whenever the page is hidden); writes that come while a
// copy is under way are folded into the next one, and a copy that failed is tried again with the
// next change. May be called from any thread.
void storageChanged(bool written = true);

// Whether what the game keeps reaches its storage: false from a write (on the desktop) or a copy
// into the browser's storage that failed (the disk or the browser's space full, storage refused),
// until the next one that lands.
bool storageKeeps();

// Hands a picture file to the player: a download named `downloadName`, or with `share`, the
// system's share dialog with the title and the text where the browser has one (else a download,
// with the text on the clipboard). The file may be removed as soon as this returns.
bool offerPicture(Log& log, const std::filesystem::path& file, const std::string& downloadName, bool share,
                  const std::string& title = {}, const std::string& text = {});

// Tells the page that the game is playing (its loading bar goes).
void pagePlaying();

// The game has quit (the back key on the main menu): the page leaves for the one the player came
// from, once what the game keeps is stored.
void pageQuit();

// The page's canvas keeps its picture from one frame to the next (a browser drops it once shown,
// unless asked before the drawing context is made), so that a frame may redraw only what changed.
void keepCanvasPicture();

// Shows a message in place of the game (a game that cannot start).
void showPageError(const std::string& message);

}  // namespace qe
