#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "platform/Clipboard.h"
#include "platform/Log.h"
#include "platform/PicturesFolder.h"
#include "platform/SystemViewer.h"

namespace fs = std::filesystem;

namespace {

// Sets (or with nullopt, removes) an environment variable for the scope.
class ScopedEnv {
public:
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
    const char* m_name;
    std::optional<std::string> m_old;
};

class PicturesFolderTest : public ::testing::Test {
protected:
    void SetUp() override {
        static int counter = 0;
        home =
            fs::temp_directory_path() / ("quiltora-home-" + std::to_string(getpid()) + "-" + std::to_string(counter++));
        fs::create_directories(home / ".config");
    }
    void TearDown() override {
        std::error_code ec;
        fs::remove_all(home, ec);
    }
    void writeUserDirs(const fs::path& folder, const std::string& text) {
        fs::create_directories(folder);
        std::ofstream(folder / "user-dirs.dirs") << text;
    }

    fs::path home;
    ScopedEnv noPictures{"XDG_PICTURES_DIR", std::nullopt};
    ScopedEnv noConfig{"XDG_CONFIG_HOME", std::nullopt};
};

TEST_F(PicturesFolderTest, FollowsTheUserDirectories) {
    ScopedEnv h("HOME", home.string());
    EXPECT_EQ(qe::userPicturesFolder(), home / "Pictures");  // no user-dirs.dirs

    writeUserDirs(home / ".config",
                  "# XDG_PICTURES_DIR=\"$HOME/Commented\"\n"
                  "XDG_DESKTOP_DIR=\"$HOME/Desktop\"\n"
                  "XDG_PICTURES_DIR=\"$HOME/Bilder/\"\n");
    EXPECT_EQ(qe::userPicturesFolder(), home / "Bilder");

    writeUserDirs(home / ".config", "XDG_PICTURES_DIR=\"/srv/shared pics/My \\\"best\\\"\"\n");
    EXPECT_EQ(qe::userPicturesFolder(), fs::path("/srv/shared pics/My \"best\""));

    writeUserDirs(home / ".config", "XDG_PICTURES_DIR=\"relative/place\"\nXDG_PICTURES_DIR=\"$HOMEX/y\"\n");
    EXPECT_EQ(qe::userPicturesFolder(), home / "Pictures");  // neither is usable

    {
        ScopedEnv config("XDG_CONFIG_HOME", (home / "elsewhere").string());
        writeUserDirs(home / "elsewhere", "XDG_PICTURES_DIR=\"$HOME/Fotos\"\n");
        EXPECT_EQ(qe::userPicturesFolder(), home / "Fotos");
    }
    {
        ScopedEnv direct("XDG_PICTURES_DIR", (home / "Direct").string());
        EXPECT_EQ(qe::userPicturesFolder(), home / "Direct");
    }
}

TEST_F(PicturesFolderTest, AlbumNamesCannotLeaveThePicturesFolder) {
    ScopedEnv h("HOME", home.string());
    EXPECT_EQ(qe::albumFolder("Quiltora"), home / "Pictures" / "Quiltora");
    EXPECT_EQ(qe::albumFolder("My Dresses"), home / "Pictures" / "My Dresses");
    for (const char* bad : {"", "..", "../x", "a/b", "/abs", "a\\b", "x.."}) {
        SCOPED_TRACE(bad);
        EXPECT_EQ(qe::albumFolder(bad), std::nullopt);
    }
}

TEST(SystemViewerTest, FileUrlsArePercentEncoded) {
    EXPECT_EQ(qe::fileUrl("/tmp/My Dress #2/50%_\xc3\xa9?.png"), "file:///tmp/My%20Dress%20%232/50%25_%C3%A9%3F.png");
}

TEST(SystemViewerTest, OnlyExistingFilesAreShown) {
    qe::Log log;
    qe::SystemViewer viewer(log, true);
    fs::path file = fs::temp_directory_path() / ("quiltora-view-" + std::to_string(getpid()) + ".png");
    EXPECT_FALSE(viewer.showFile(file));
    std::ofstream(file) << "x";
    EXPECT_TRUE(viewer.showFile(file));
    fs::remove(file);
}

// The viewer is built with the run's mode: a window hands the system a file link, a headless run
// only logs what it would show; both remember it. The caller asks the same in either mode.
TEST(SystemViewerTest, TheRunsModeDecidesWhetherTheSystemIsAsked) {
    const fs::path folder = fs::temp_directory_path() / ("quiltora-viewer-" + std::to_string(getpid()));
    fs::remove_all(folder);
    fs::create_directories(folder);
    std::ofstream(folder / "Photo 1.png") << "x";
    for (bool headless : {true, false}) {
        SCOPED_TRACE(headless ? "headless" : "windowed");
        qe::Log log;
        std::vector<std::string> asked;
        bool refuse = false;
        qe::SystemViewer viewer(log, headless, [&](const std::string& url, std::string& error) {
            asked.push_back(url);
            if (refuse) error = "no viewer here";
            return !refuse;
        });
        EXPECT_TRUE(viewer.showFile(folder / "Photo 1.png"));
        EXPECT_TRUE(viewer.showFolder(folder / "Album"));
        EXPECT_TRUE(fs::is_directory(folder / "Album")) << "a folder to show is made first";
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
        fs::remove_all(folder / "Album");
    }
    fs::remove_all(folder);
}

TEST(ClipboardTest, KeepsTheTextWhenThereIsNoSystemClipboard) {
    // Headless, and windowed before the video system is up: the text stays here.
    for (bool headless : {true, false}) {
        qe::Clipboard clipboard(headless);
        clipboard.setText("Look at my dress! https://example.org");
        EXPECT_EQ(clipboard.text(), "Look at my dress! https://example.org");
    }
}

}  // namespace
