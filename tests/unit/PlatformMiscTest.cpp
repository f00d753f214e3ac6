/*
 * Checks the small pieces between the game and the system: where pictures go, how files are handed
 * to a viewer, the clipboard, and how SDL events are translated. The folder tests run against a
 * made-up home folder, with the environment variables swapped for the length of a scope, so the
 * real user's settings play no part. The viewer tests pass in a callback in place of the system
 * and read the result from the callback, the history and the log. The event test pushes made-up
 * SDL events into the real queue and polls them back one at a time, emptying the queue in between.
 */
#include <SDL.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "TestFolder.h"
#include "platform/Clipboard.h"
#include "platform/Log.h"
#include "platform/PicturesFolder.h"
#include "platform/SystemEvents.h"
#include "platform/SystemViewer.h"

namespace fs = std::filesystem;

namespace {

// Sets (or with nullopt, removes) an environment variable for the scope.
class ScopedEnv {
public:
    // The old value is copied before anything is set, because the pointer getenv returns may not
    // survive a later setenv. Scopes nest: each puts back what it found, in reverse order.
    ScopedEnv(const char* name, std::optional<std::string> value) : m_name(name) {
        if (const char* old = std::getenv(name)) m_old = old;
        if (value)
            setenv(name, value->c_str(), 1);
        else
            unsetenv(name);
    }
    ~ScopedEnv() {
        if (m_old)
            setenv(m_name, m_old->c_str(), 1);
        else
            unsetenv(m_name);
    }

private:
    // Only the pointer is kept, so the name must outlive the object; the callers pass string
    // literals.
    const char* m_name;
    // Empty when the variable did not exist, which is not the same as being set to an empty text;
    // the destructor then removes it again.
    std::optional<std::string> m_old;
};

class PicturesFolderTest : public ::testing::Test {
protected:
    void SetUp() override {
        home = testkit::testFolder("home");
        fs::create_directories(home / ".config");
    }
    void TearDown() override {
        // The error_code overload keeps a failed removal from throwing out of TearDown.
        std::error_code ec;
        fs::remove_all(home, ec);
    }
    void writeUserDirs(const fs::path& folder, const std::string& text) {
        fs::create_directories(folder);
        std::ofstream(folder / "user-dirs.dirs") << text;
    }

    fs::path home;
    // These members are built with the fixture, before SetUp and the test body, so both variables
    // are gone unless a test sets them in a scope of its own.
    ScopedEnv noPictures{"XDG_PICTURES_DIR", std::nullopt};
    ScopedEnv noConfig{"XDG_CONFIG_HOME", std::nullopt};
};

TEST_F(PicturesFolderTest, FollowsTheUserDirectories) {
    ScopedEnv h("HOME", home.string());
    EXPECT_EQ(qe::userPicturesFolder(), home / "Pictures");  // no user-dirs.dirs

    // The commented line and the other key must be skipped, and the slash at the end dropped: as
    // paths, "Bilder/" and "Bilder" do not compare equal.
    writeUserDirs(home / ".config",
                  "# XDG_PICTURES_DIR=\"$HOME/Commented\"\n"
                  "XDG_DESKTOP_DIR=\"$HOME/Desktop\"\n"
                  "XDG_PICTURES_DIR=\"$HOME/Bilder/\"\n");
    EXPECT_EQ(qe::userPicturesFolder(), home / "Bilder");

    // In the file the inner quotes are written as \" and must come back as plain quotes. An
    // absolute path is taken as it stands, spaces included.
    writeUserDirs(home / ".config", "XDG_PICTURES_DIR=\"/srv/shared pics/My \\\"best\\\"\"\n");
    EXPECT_EQ(qe::userPicturesFolder(), fs::path("/srv/shared pics/My \"best\""));

    // The first value is neither absolute nor under $HOME; the second only begins with the letters
    // of $HOME and names another variable. Both are passed over for the default folder.
    writeUserDirs(home / ".config", "XDG_PICTURES_DIR=\"relative/place\"\nXDG_PICTURES_DIR=\"$HOMEX/y\"\n");
    EXPECT_EQ(qe::userPicturesFolder(), home / "Pictures");  // neither is usable

    {
        // The file in .config still holds the two unusable lines, so "Fotos" can only come from
        // the folder XDG_CONFIG_HOME names. $HOME in it still means the home folder.
        ScopedEnv config("XDG_CONFIG_HOME", (home / "elsewhere").string());
        writeUserDirs(home / "elsewhere", "XDG_PICTURES_DIR=\"$HOME/Fotos\"\n");
        EXPECT_EQ(qe::userPicturesFolder(), home / "Fotos");
    }
    {
        // The variable itself gives the folder without a user-dirs.dirs entry that could be used.
        ScopedEnv direct("XDG_PICTURES_DIR", (home / "Direct").string());
        EXPECT_EQ(qe::userPicturesFolder(), home / "Direct");
    }
}

TEST_F(PicturesFolderTest, AlbumNamesCannotLeaveThePicturesFolder) {
    ScopedEnv h("HOME", home.string());
    EXPECT_EQ(qe::albumFolder("Quiltora"), home / "Pictures" / "Quiltora");
    EXPECT_EQ(qe::albumFolder("My Dresses"), home / "Pictures" / "My Dresses");
    // An album must be one plain folder name. The backslash is refused although it separates
    // nothing on a POSIX system, and so is "x..", which would not climb out by itself.
    for (const char* bad : {"", "..", "../x", "a/b", "/abs", "a\\b", "x.."}) {
        SCOPED_TRACE(bad);
        EXPECT_EQ(qe::albumFolder(bad), std::nullopt);
    }
}

TEST(SystemViewerTest, FileUrlsArePercentEncoded) {
    // Encoding goes byte by byte: é is the two UTF-8 bytes C3 A9 and becomes %C3%A9, and the
    // percent sign itself becomes %25. Slashes stay, since they separate the folders.
    EXPECT_EQ(qe::fileUrl("/tmp/My Dress #2/50%_\xc3\xa9?.png"), "file:///tmp/My%20Dress%20%232/50%25_%C3%A9%3F.png");
}

TEST(SystemViewerTest, OnlyExistingFilesAreShown) {
    qe::Log log;
    qe::SystemViewer viewer(log, true);
    const fs::path folder = testkit::testFolder("view");
    const fs::path file = folder / "shot.png";
    EXPECT_FALSE(viewer.showFile(file));
    std::ofstream(file) << "x";
    EXPECT_TRUE(viewer.showFile(file));
    fs::remove_all(folder);
}

// The viewer is built with the run's mode: a window hands the system a file link, a headless run
// only logs what it would show; both remember it. The caller asks the same in either mode.
TEST(SystemViewerTest, TheRunsModeDecidesWhetherTheSystemIsAsked) {
    const fs::path folder = testkit::testFolder("viewer");
    std::ofstream(folder / "Photo 1.png") << "x";
    for (bool headless : {true, false}) {
        SCOPED_TRACE(headless ? "headless" : "windowed");
        qe::Log log;
        std::vector<std::string> asked;
        bool refuse = false;
        // Captures by reference, so setting refuse further down changes the answer of a viewer
        // that is already built. The error text filled in here is what the log must repeat.
        qe::SystemViewer viewer(log, headless, [&](const std::string& url, std::string& error) {
            asked.push_back(url);
            if (refuse) error = "no viewer here";
            return !refuse;
        });
        EXPECT_TRUE(viewer.showFile(folder / "Photo 1.png"));
        EXPECT_TRUE(viewer.showFolder(folder / "Album"));
        EXPECT_TRUE(fs::is_directory(folder / "Album")) << "a folder to show is made first";
        // The history is the same in both modes and in the order of the calls; each turn of the
        // loop starts with a new viewer and so an empty history.
        EXPECT_EQ(viewer.history(), (std::vector<fs::path>{folder / "Photo 1.png", folder / "Album"}));
        if (headless) {
            EXPECT_TRUE(asked.empty());
            EXPECT_TRUE(log.contains("show file Photo 1.png"));
            EXPECT_TRUE(log.contains("show folder Album"));
        } else {
            EXPECT_EQ(asked,
                      (std::vector<std::string>{qe::fileUrl(folder / "Photo 1.png"), qe::fileUrl(folder / "Album")}));
            refuse = true;
            EXPECT_FALSE(viewer.showFolder(folder / "Album"));
            EXPECT_TRUE(log.contains("cannot show the folder Album: no viewer here"));
        }
        // Removed so that the second mode has to make the folder again for itself.
        fs::remove_all(folder / "Album");
    }
    fs::remove_all(folder);
}

TEST(ClipboardTest, KeepsTheTextWhenThereIsNoSystemClipboard) {
    // Headless, and windowed before the video system is up: the text stays here.
    for (bool headless : {true, false}) {
        // No test here starts SDL's video system, which SDL's clipboard needs, so the windowed
        // turn has to fall back on the text the object holds.
        qe::Clipboard clipboard(headless);
        clipboard.setText("Look at my dress! https://example.org");
        EXPECT_EQ(clipboard.text(), "Look at my dress! https://example.org");
    }
}

}  // namespace

namespace {

SDL_Event sdlEvent(Uint32 type) {
    SDL_Event e{};
    e.type = type;
    return e;
}
SDL_Event windowEvent(SDL_WindowEventID id) {
    SDL_Event e = sdlEvent(SDL_WINDOWEVENT);
    e.window.event = Uint8(id);
    return e;
}
SDL_Event key(SDL_Keycode sym, bool repeat) {
    SDL_Event e = sdlEvent(SDL_KEYDOWN);
    e.key.keysym.sym = sym;
    e.key.repeat = repeat;
    return e;
}
// Mind the names: the parameter which is the button and goes to button.button, while SDL's own
// field button.which takes the mouse that sent it.
SDL_Event button(Uint32 type, Uint8 which, Uint32 mouse, int x, int y) {
    SDL_Event e = sdlEvent(type);
    e.button.button = which;
    e.button.which = mouse;
    e.button.x = x;
    e.button.y = y;
    return e;
}
// SDL gives finger positions as fractions of the window from 0 to 1, not in pixels as for the
// mouse.
SDL_Event finger(Uint32 type, SDL_FingerID id, float x, float y) {
    SDL_Event e = sdlEvent(type);
    e.tfinger.fingerId = id;
    e.tfinger.x = x;
    e.tfinger.y = y;
    return e;
}

}  // namespace

// What the system says reaches the game in its own words; what the game must not answer (a held
// key's repeats, another mouse button, a touch the system also reports as a mouse) comes as Other.
TEST(SystemEventsTest, TheSystemsEventsReachTheGameInItsOwnWords) {
    using Kind = qe::SystemEvent::Kind;
    // The event queue is enough; no window or video is needed to push and poll events.
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_EVENTS), 0) << SDL_GetError();
    struct Case {
        const char* what;
        SDL_Event event;
        Kind kind;
        qe::Vec2 position;
        std::int64_t finger;
    };
    const Case cases[] = {
        {"close", sdlEvent(SDL_QUIT), Kind::Quit, {}, 0},
        {"to the background", sdlEvent(SDL_APP_WILLENTERBACKGROUND), Kind::AppBackground, {}, 0},
        {"back again", sdlEvent(SDL_APP_DIDENTERFOREGROUND), Kind::AppForeground, {}, 0},
        {"minimised", windowEvent(SDL_WINDOWEVENT_MINIMIZED), Kind::WindowHidden, {}, 0},
        {"hidden", windowEvent(SDL_WINDOWEVENT_HIDDEN), Kind::WindowHidden, {}, 0},
        {"restored", windowEvent(SDL_WINDOWEVENT_RESTORED), Kind::WindowShown, {}, 0},
        {"shown", windowEvent(SDL_WINDOWEVENT_SHOWN), Kind::WindowShown, {}, 0},
        {"focus lost", windowEvent(SDL_WINDOWEVENT_FOCUS_LOST), Kind::WindowFocusLost, {}, 0},
        {"resized", windowEvent(SDL_WINDOWEVENT_SIZE_CHANGED), Kind::WindowResized, {}, 0},
        {"moved", windowEvent(SDL_WINDOWEVENT_MOVED), Kind::WindowChanged, {}, 0},
        {"Escape", key(SDLK_ESCAPE, false), Kind::BackKey, {}, 0},
        {"a phone's back key", key(SDLK_AC_BACK, false), Kind::BackKey, {}, 0},
        {"Escape held", key(SDLK_ESCAPE, true), Kind::Other, {}, 0},
        {"another key", key(SDLK_a, false), Kind::Other, {}, 0},
        {"left button down", button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 0, 30, 40), Kind::MouseDown, {30, 40}, 0},
        {"left button up", button(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT, 0, 31, 41), Kind::MouseUp, {31, 41}, 0},
        {"right button", button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_RIGHT, 0, 30, 40), Kind::Other, {}, 0},
        {"a touch as a mouse",
         button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, SDL_TOUCH_MOUSEID, 30, 40),
         Kind::Other,
         {},
         0},
        {"finger down", finger(SDL_FINGERDOWN, 7, 0.25f, 0.5f), Kind::FingerDown, {0.25f, 0.5f}, 7},
        {"finger moves", finger(SDL_FINGERMOTION, 7, 0.3f, 0.5f), Kind::FingerMove, {0.3f, 0.5f}, 7},
        {"finger up", finger(SDL_FINGERUP, 8, 0.3f, 0.6f), Kind::FingerUp, {0.3f, 0.6f}, 8},
    };
    // Drops whatever starting SDL has queued, since the loop expects each poll to return the one
    // event it has just pushed.
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SDL_Event e = c.event;
        // SDL copies the event and returns 1 when it is queued; 0 would mean a filter dropped it.
        ASSERT_EQ(SDL_PushEvent(&e), 1);
        qe::SystemEvent got;
        ASSERT_TRUE(qe::pollSystemEvent(got));
        EXPECT_EQ(got.kind, c.kind);
        // For Other only the kind is promised, so position and finger are not compared.
        if (c.kind != Kind::Other) {
            EXPECT_EQ(got.position, c.position);
            EXPECT_EQ(got.finger, c.finger);
        }
        SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    }
    qe::SystemEvent none;
    EXPECT_FALSE(qe::pollSystemEvent(none));
    SDL_Event quit = sdlEvent(SDL_QUIT);
    SDL_PushEvent(&quit);
    // Asking must leave the event in the queue, which is why the same question is put twice and
    // must be answered alike.
    EXPECT_TRUE(qe::quitAsked());
    EXPECT_TRUE(qe::quitAsked()) << "the quit stays for the window's loop";
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    SDL_QuitSubSystem(SDL_INIT_EVENTS);
}
