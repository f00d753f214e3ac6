// Every picture the game writes as a file (a scripted run's screenshot, a shared picture, a photo)
// goes through one writer: a link left under the picture's name or under the
// temporary name the write goes through is never written through, and a write that fails leaves
// no part of a picture behind. Each writer is played against each of these, through the system
// calls it is given.
#include <SDL.h>
#include <SDL_image.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cerrno>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <tuple>
#include <vector>

#include "HeadlessWorld.h"
#include "platform/AtomicFile.h"
#include "platform/PngFile.h"
#include "services/CaptureGalleryScreenshot.h"
#include "services/NativeShareTest.h"

namespace fs = std::filesystem;

namespace {

std::string readBytes(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

bool isPng(const fs::path& file) {
    return fs::is_regular_file(fs::symlink_status(file)) && readBytes(file).rfind("\x89PNG\r\n\x1a\n", 0) == 0;
}

enum class Planted { LinkAtFile, LinkAtTemporary, FailingWrite };

// The system calls, with what was planted on the way: a link at the first temporary name a write
// opens (made just before it is opened), or every write into a temporary picture failing as on a
// full disk.
struct PlantingCalls {
    PlantingCalls(Planted planted, fs::path target) {
        const qe::FileCalls real = qe::FileCalls::system();
        calls = real;
        calls.open = [this, planted, target, real](const char* path, int flags, mode_t mode) {
            const bool temporary = (flags & O_CREAT) && qe::isTemporaryName(path);
            const bool picture = temporary && std::string(path).find(".png.tmp-") != std::string::npos;
            if (picture && planted == Planted::LinkAtTemporary && plantedAt.empty()) {
                plantedAt = path;
                fs::create_symlink(target, plantedAt);
            }
            const int fd = real.open(path, flags, mode);
            if (fd >= 0 && temporary) {
                std::lock_guard<std::mutex> lock(mutex);
                picturesOpen[fd] = picture;
            }
            return fd;
        };
        calls.write = [this, planted, real](int fd, const void* data, std::size_t size) -> ssize_t {
            std::lock_guard<std::mutex> lock(mutex);
            if (planted == Planted::FailingWrite && picturesOpen[fd]) {
                errno = ENOSPC;
                return -1;
            }
            return real.write(fd, data, size);
        };
        calls.close = [this, real](int fd) {
            std::lock_guard<std::mutex> lock(mutex);
            picturesOpen.erase(fd);
            return real.close(fd);
        };
    }
    qe::FileCalls calls;
    fs::path plantedAt;
    std::mutex mutex;
    std::map<int, bool> picturesOpen;  // temporary files open now: whether each is a picture's
};

class PictureFiles;

struct Writer {
    const char* name;
    // The name the picture is meant to land under, in the run's folder.
    fs::path (*destination)(const fs::path& root);
    // Writes into a new file beside what is there (a taken name is skipped); else it replaces.
    bool newFile;
    std::function<void(PictureFiles&, const qe::FileCalls&)> write;
    // What the game has done before it writes, with the same calls (nothing planted yet).
    std::function<void(PictureFiles&, const qe::FileCalls&)> before = nullptr;
};

void PrintTo(const Writer& w, std::ostream* os) {
    *os << w.name;
}
void PrintTo(Planted p, std::ostream* os) {
    static const char* kPlanted[] = {"a link at the file", "a link at the temporary name", "a failing write"};
    *os << kPlanted[int(p)];
}

using WriterAndPlanted = std::tuple<Writer, Planted>;

// The headless world, with a file elsewhere in its folder that a planted link points at.
class PictureFiles : public testkit::HeadlessWorld, public ::testing::WithParamInterface<WriterAndPlanted> {
protected:
    void SetUp() override {
        testkit::HeadlessWorld::SetUp();
        fs::create_directories(folder / "elsewhere");
        std::ofstream(folder / "elsewhere" / "precious", std::ios::binary) << "precious";
    }
};

TEST_P(PictureFiles, NothingIsWrittenThroughALinkAndNothingIsLeftOfAFailedWrite) {
    const auto& [writer, planted] = GetParam();
    const fs::path file = writer.destination(folder);
    const fs::path pictureFolder = file.parent_path();
    const fs::path precious = folder / "elsewhere" / "precious";
    fs::create_directories(pictureFolder);
    PlantingCalls calls(planted, precious);
    if (writer.before) writer.before(*this, calls.calls);
    if (planted == Planted::LinkAtFile) fs::create_symlink(precious, file);

    writer.write(*this, calls.calls);

    EXPECT_EQ(readBytes(precious), "precious");
    EXPECT_EQ(std::distance(fs::directory_iterator(folder / "elsewhere"), fs::directory_iterator()), 1)
        << "nothing new beside the file a link points at";
    std::vector<fs::path> pictures;  // what the write left in the picture's folder
    for (const auto& entry : fs::directory_iterator(pictureFolder))
        if (entry.path().extension() == ".png" || qe::isTemporaryName(entry.path())) pictures.push_back(entry.path());
    fs::path copy = pictureFolder / (file.stem().string() + " (2).png");
    switch (planted) {
        case Planted::LinkAtFile:
            if (writer.newFile) {
                EXPECT_TRUE(fs::is_symlink(file)) << "a taken name is left as it was";
                EXPECT_TRUE(isPng(copy)) << "the picture takes the next name";
                EXPECT_EQ(pictures.size(), 2u);
            } else {
                EXPECT_TRUE(isPng(file)) << "the link is replaced by the picture";
                EXPECT_EQ(pictures.size(), 1u);
            }
            break;
        case Planted::LinkAtTemporary:
            ASSERT_FALSE(calls.plantedAt.empty()) << "the write went through a temporary name";
            EXPECT_TRUE(fs::is_symlink(calls.plantedAt)) << "left alone: the write took another name";
            EXPECT_TRUE(isPng(file));
            EXPECT_EQ(pictures.size(), 2u) << "the picture and the planted link, nothing else";
            break;
        case Planted::FailingWrite:
            EXPECT_FALSE(fs::exists(fs::symlink_status(file)));
            EXPECT_TRUE(pictures.empty()) << "no part of the picture is left, under any name";
            break;
    }
}

const Writer kWriters[] = {
    {"ScriptScreenshot", [](const fs::path& root) { return root / "shots" / "menu.png"; }, false,
     [](PictureFiles& t, const qe::FileCalls& calls) {
         t.frame();
         const bool written = t.video->capturePng(t.folder / "shots" / "menu.png", calls);
         EXPECT_EQ(written, !t.log.contains("cannot write the capture"));
     }},
    {"SharedPicture",
     [](const fs::path& root) { return root / "prefs" / "Shared" / "Quiltora 2024-07-03_14-05-09.png"; }, true,
     [](PictureFiles& t, const qe::FileCalls& calls) {
         NativeShareTest* share = Singleton<NativeShareTest>::Instance();
         share->localTime = testkit::aSummerAfternoon;
         share->fileCalls = std::make_shared<const qe::FileCalls>(calls);
         share->OnShare();
         t.frame();
     }},
    {"Photo", [](const fs::path& root) { return root / "Pictures" / "Quiltora" / "Quiltora 2024-07-03_14-05-09.png"; },
     true,
     [](PictureFiles& t, const qe::FileCalls& calls) {
         CaptureGalleryScreenshot* camera = Singleton<CaptureGalleryScreenshot>::Instance();
         camera->localTime = testkit::aSummerAfternoon;
         camera->gallery.albumFolder = [&t](std::string_view album) {
             return std::optional(t.folder / "Pictures" / album);
         };
         camera->gallery.fileCalls = std::make_shared<const qe::FileCalls>(calls);
         camera->TakeScreenshot();
         t.frame();
     }},
};

std::string nameOf(const ::testing::TestParamInfo<WriterAndPlanted>& info) {
    static const char* kPlanted[] = {"LinkAtFile", "LinkAtTemporary", "FailingWrite"};
    return std::string(std::get<0>(info.param).name) + kPlanted[int(std::get<1>(info.param))];
}

INSTANTIATE_TEST_SUITE_P(EveryWriter, PictureFiles,
                         ::testing::Combine(::testing::ValuesIn(kWriters),
                                            ::testing::Values(Planted::LinkAtFile, Planted::LinkAtTemporary,
                                                              Planted::FailingWrite)),
                         nameOf);

// What the one writer encodes: the pixels as they are, RGB or RGBA, whatever the rows' stride.
TEST(PngFile, AnImageComesBackPixelForPixel) {
    const fs::path folder = testkit::testFolder("png");
    for (qe::Image::Format format : {qe::Image::Format::Rgb24, qe::Image::Format::Argb32}) {
        const bool rgb = format == qe::Image::Format::Rgb24;
        qe::Image image(3, 2, format);
        image.stride += 5;  // rows with a gap after them, as a capture may give
        image.pixels.assign(std::size_t(image.stride) * 2, 0xEE);
        const int rowBytes = image.width * image.bytesPerPixel();
        for (int y = 0; y < 2; ++y)
            for (int x = 0; x < rowBytes; ++x) image.row(y)[x] = std::uint8_t(40 * y + 7 * x + 1);
        std::string error, warning;
        ASSERT_TRUE(qe::writePng(folder / "picture.png", image, error, warning)) << error;

        SDL_Surface* read = IMG_Load((folder / "picture.png").c_str());
        ASSERT_NE(read, nullptr);
        SDL_Surface* back = SDL_ConvertSurfaceFormat(read, rgb ? SDL_PIXELFORMAT_RGB24 : SDL_PIXELFORMAT_ARGB8888, 0);
        SDL_FreeSurface(read);
        ASSERT_NE(back, nullptr);
        EXPECT_EQ(back->w, 3);
        EXPECT_EQ(back->h, 2);
        for (int y = 0; y < 2; ++y)
            EXPECT_EQ(std::string(static_cast<const char*>(back->pixels) + y * back->pitch, std::size_t(rowBytes)),
                      std::string(reinterpret_cast<const char*>(image.row(y)), std::size_t(rowBytes)))
                << (rgb ? "RGB" : "RGBA") << ", row " << y;
        SDL_FreeSurface(back);
    }
    std::string error, warning;
    EXPECT_FALSE(qe::writePng(folder / "empty.png", qe::Image(), error, warning));
    EXPECT_FALSE(error.empty());
    EXPECT_FALSE(fs::exists(folder / "empty.png"));
    fs::remove_all(folder);
}

}  // namespace
