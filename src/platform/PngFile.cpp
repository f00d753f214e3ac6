/*
 * Turns an image into PNG bytes in memory with SDL_image and passes them to the atomic file
 * writers, so encoding finishes before a file is touched. Both file writers stop on an empty
 * result, which is how the encoder reports failure. The pixels are borrowed, not copied, and a
 * stream whose callbacks append to a string gathers the output.
 */
#include "platform/PngFile.h"

#include <SDL.h>
#include <SDL_image.h>

namespace fs = std::filesystem;

namespace qe {

std::string encodePng(const Image& image, std::string& error) {
    std::string png;
    // With a stride of 400 and a height of 50, fewer than 20000 bytes are refused, since the
    // encoder would read past their end.
    if (image.empty() || image.pixels.size() < std::size_t(image.stride) * std::size_t(image.height)) {
        error = "no picture to encode";
        return png;
    }
    const bool rgb = image.format == Image::Format::Rgb24;
    // The image's own pixels seen as a surface: the encoder only reads them.
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<std::uint8_t*>(image.pixels.data()),
                                                              image.width, image.height, rgb ? 24 : 32, image.stride,
                                                              rgb ? SDL_PIXELFORMAT_RGB24 : SDL_PIXELFORMAT_ARGB8888);
    SDL_RWops* rw = surface ? SDL_AllocRW() : nullptr;
    if (!rw) {
        error = SDL_GetError();
        if (surface) SDL_FreeSurface(surface);
        return png;
    }
    rw->type = SDL_RWOPS_UNKNOWN;
    rw->hidden.unknown.data1 = &png;
    // Returns objects, not bytes: 3 objects of 4 bytes append 12 bytes and return 3; a smaller
    // number would read as a failed write.
    rw->write = [](SDL_RWops* self, const void* data, size_t size, size_t n) -> size_t {
        static_cast<std::string*>(self->hidden.unknown.data1)->append(static_cast<const char*>(data), size * n);
        return n;
    };
    rw->size = [](SDL_RWops*) -> Sint64 { return -1; };
    rw->seek = [](SDL_RWops*, Sint64, int) -> Sint64 { return -1; };
    rw->read = [](SDL_RWops*, void*, size_t, size_t) -> size_t { return 0; };
    rw->close = [](SDL_RWops* self) {
        SDL_FreeRW(self);
        return 0;
    };
    // The 1 has this call close the stream, whose close callback frees it, so only the surface is
    // left to free. Bytes of a failed encoding are dropped to keep the result empty.
    if (IMG_SavePNG_RW(surface, rw, 1) != 0) {
        png.clear();
        error = IMG_GetError();
    }
    SDL_FreeSurface(surface);
    return png;
}

bool writePng(const fs::path& file, const Image& image, std::string& error, std::string& warning, PngKept kept,
              const FileCalls& calls) {
    warning.clear();
    const std::string png = encodePng(image, error);
    if (png.empty()) {
        error = "cannot encode the picture: " + error;
        return false;
    }
    return kept == PngKept::Kept ? writeFileAtomically(file, png, error, warning, calls)
                                 : writeUnkeptFileAtomically(file, png, error, warning, calls);
}

std::optional<fs::path> writeNewPng(const fs::path& folder, std::string_view stem, const Image& image,
                                    std::string& error, std::string& warning, const FileCalls& calls) {
    warning.clear();
    const std::string png = encodePng(image, error);
    if (png.empty()) {
        error = "cannot encode the picture: " + error;
        return std::nullopt;
    }
    return writeNewFileAtomically(folder, stem, ".png", png, error, warning, calls);
}

}  // namespace qe
