// The frame read back: the canvas without its letterbox, at the output's pixels, as an image, and
// written as a PNG file for a scripted run's screenshots.
#include <SDL.h>

#include <filesystem>
#include <string>

#include "platform/Image.h"
#include "platform/Log.h"
#include "platform/PngFile.h"
#include "platform/video/VideoImpl.h"

namespace qe {

using namespace video;

Image Video::captureRgb() {
    Impl& v = *m_impl;
    if (!v.rendererReady()) return {};
    v.updatePlacement();
    v.flushClear();
    // The game's own picture: the bars of a screen of another shape are no part of it.
    const SDL_Rect area = v.place.canvasRect;
    if (area.w <= 0 || area.h <= 0) return {};
    Image out(area.w, area.h, Image::Format::Rgb24);
    if (SDL_RenderReadPixels(v.renderer, &area, SDL_PIXELFORMAT_RGB24, out.pixels.data(), out.stride) != 0) {
        v.log.error(std::string("cannot read the frame: ") + SDL_GetError());
        return {};
    }
    return out;
}

bool Video::capturePng(const std::filesystem::path& file) {
    return capturePng(file, FileCalls::system());
}

bool Video::capturePng(const std::filesystem::path& file, const FileCalls& calls) {
    const Image frame = captureRgb();
    if (frame.empty()) return false;
    std::string error, warning;
    if (!writePng(file, frame, error, warning, PngKept::Unkept, calls)) {
        m_impl->log.error("cannot write the capture " + file.filename().string() + ": " + error);
        return false;
    }
    if (!warning.empty()) m_impl->log.warning("the capture " + file.filename().string() + ": " + warning);
    return true;
}

}  // namespace qe
