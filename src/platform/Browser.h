#pragma once
// What the game needs from a web browser that SDL does not give: a preference folder kept in the
// browser's storage (IndexedDB), pictures handed to the player as a download or to the share
// dialog, and messages on the page. On the desktop these do nothing, or at once what is asked.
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
// `then` (in the browser later, from the page's event loop; on the desktop at once).
void whenStorageReady(const std::filesystem::path& folder, std::function<void()> then);

// The folder's files changed: the browser's storage gets them now, since a tab may be closed at any
// moment without warning. Writes that come while one is under way are folded into the next.
void storageChanged();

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

// Shows a message in place of the game (a game that cannot start).
void showPageError(const std::string& message);

}  // namespace qe
