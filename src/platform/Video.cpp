// Opening and closing the video: SDL's video (off screen headless), the window with its icon, and the
// renderer, started late in a window; the parts of drawing are in platform/video/.
#include "platform/Video.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <memory>
#include <string>
#include <string_view>

#include "platform/AssetLoader.h"
#include "platform/Browser.h"
#include "platform/Log.h"
#include "platform/video/VideoImpl.h"

namespace qe {

// The window: in full screen the desktop's own mode, covering the whole display also where no
// window manager acts on the full-screen request; otherwise the asked size, shrunk (keeping its
// shape) to fit the display's usable area, and centred on it.
SDL_Window* Video::Impl::createWindow() {
    SDL_Rect bounds{0, 0, std::max(1, config.windowWidth), std::max(1, config.windowHeight)};
    // The dummy and off-screen drivers have no screen: their display mode is a placeholder.
    const char* driver = SDL_GetCurrentVideoDriver();
    bool screenless = driver && (std::string_view(driver) == "dummy" || std::string_view(driver) == "offscreen");
    bool known = !screenless && SDL_GetDisplayBounds(0, &bounds) == 0 && bounds.w > 0 && bounds.h > 0;
    // Shown once its renderer is there: starting one may make the window anew (for another visual),
    // which a player would see as a flash.
    Uint32 flags = SDL_WINDOW_ALLOW_HIGHDPI | SDL_WINDOW_HIDDEN;
    if (config.fullscreen) {
        flags |= SDL_WINDOW_FULLSCREEN_DESKTOP | SDL_WINDOW_BORDERLESS;
        SDL_Window* w = SDL_CreateWindow(config.title.c_str(), bounds.x, bounds.y, bounds.w, bounds.h, flags);
        if (w && known) {
            int x = 0, y = 0, ww = 0, wh = 0;
            SDL_GetWindowPosition(w, &x, &y);
            SDL_GetWindowSize(w, &ww, &wh);
            if (x != bounds.x || y != bounds.y || ww != bounds.w || wh != bounds.h) {
                SDL_SetWindowPosition(w, bounds.x, bounds.y);
                SDL_SetWindowSize(w, bounds.w, bounds.h);
            }
        }
        return w;
    }
    int width = std::max(1, config.windowWidth), height = std::max(1, config.windowHeight);
    SDL_Rect usable = bounds;
    if (known && SDL_GetDisplayUsableBounds(0, &usable) == 0 && usable.w > 0 && usable.h > 0 &&
        (width > usable.w || height > usable.h)) {
        float fit = std::min(float(usable.w) / float(width), float(usable.h) / float(height));
        width = std::max(1, int(float(width) * fit));
        height = std::max(1, int(float(height) * fit));
    }
    int x = known ? usable.x + (usable.w - width) / 2 : int(SDL_WINDOWPOS_CENTERED);
    int y = known ? usable.y + (usable.h - height) / 2 : int(SDL_WINDOWPOS_CENTERED);
    return SDL_CreateWindow(config.title.c_str(), x, y, width, height, flags | SDL_WINDOW_RESIZABLE);
}

void Video::Impl::setIcon() {
    if (!assets.hasPicture(kIconPicture)) {
        log.warning(std::string("no window icon: the picture ") + kIconPicture + " is missing");
        return;
    }
    Picture* icon = assets.picture(kIconPicture);
    SDL_Surface* pixels = icon ? icon->rasterise(kIconPixels, kIconPixels) : nullptr;
    if (!pixels) {
        log.warning(std::string("no window icon: the picture ") + kIconPicture + " cannot be drawn");
        return;
    }
    SDL_SetWindowIcon(window, pixels);
    SDL_FreeSurface(pixels);
}

bool Video::Impl::start() {
    if (config.headless) {
        SDL_SetHint(SDL_HINT_VIDEODRIVER, "dummy");
        driverHintSet = true;
    }
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        log.error(std::string("cannot start video: ") + SDL_GetError());
        return false;
    }
    videoStarted = true;

    // Off screen the drawing surface and its renderer are made with the first picture or frame
    // drawn (startRenderer): a run that never draws spares both.
    if (!config.headless) {
        window = createWindow();
        if (!window) {
            log.error(std::string("cannot open the window: ") + SDL_GetError());
            return false;
        }
    }
    if (TTF_Init() == 0)
        ttfStarted = true;
    else
        log.warning(std::string("cannot start text rendering: ") + TTF_GetError());
    updatePlacement();
    return true;
}

bool Video::Impl::startRenderer() {
    if (renderer) return true;
    if (config.headless) {
        if (!target)
            target = SDL_CreateRGBSurfaceWithFormat(0, kCanvasWidth, kCanvasHeight, 32, SDL_PIXELFORMAT_ARGB8888);
        if (!target) {
            log.error(std::string("cannot create the drawing surface: ") + SDL_GetError());
            ok = false;
            return false;
        }
        renderer = SDL_CreateSoftwareRenderer(target);
    } else if (window) {
        keepCanvasPicture();
        renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
        if (!renderer) renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
        // Here rather than with the window: until now the pictures may be in use on another thread.
        setIcon();
        SDL_ShowWindow(window);
    }
    if (!renderer) {
        log.error(std::string("cannot create the renderer: ") + SDL_GetError());
        ok = false;
        return false;
    }
    SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_BLEND);
    SDL_RendererInfo info{};
    stretchesExactly =
        SDL_GetRendererInfo(renderer, &info) == 0 && info.name && std::string_view(info.name) != "software";
    modulates = stretchesExactly;
    if (window) log.info(std::string("renderer: ") + (info.name ? info.name : "?"));
    updatePlacement();
    return true;
}

void Video::Impl::shutdown() {
    settle();
    if (kept) SDL_DestroyTexture(kept);
    kept = nullptr;
    textures.clear();
    texts.clear();
    rasters.clear();
    packed.clear();
    if (font) TTF_CloseFont(font);
    font = nullptr;
    if (ttfStarted) TTF_Quit();
    ttfStarted = false;
    if (renderer) SDL_DestroyRenderer(renderer);
    renderer = nullptr;
    if (window) SDL_DestroyWindow(window);
    window = nullptr;
    if (target) SDL_FreeSurface(target);
    target = nullptr;
    if (videoStarted) SDL_QuitSubSystem(SDL_INIT_VIDEO);
    videoStarted = false;
    if (driverHintSet) SDL_ResetHint(SDL_HINT_VIDEODRIVER);
    driverHintSet = false;
}

Video::Video(Log& log, AssetLoader& assets, const VideoConfig& config)
    : m_impl(std::make_unique<Impl>(log, assets, config)) {
    m_impl->ok = m_impl->start();
    if (!m_impl->ok) m_impl->shutdown();
}

Video::~Video() {
    m_impl->shutdown();
}

bool Video::ok() const {
    return m_impl->ok;
}

bool Video::startRenderer() {
    Impl& v = *m_impl;
    return v.ok && v.startRenderer();
}

SDL_Window* Video::window() const {
    return m_impl->window;
}
void Video::raiseWindow() {
    SDL_Window* w = m_impl->window;
    if (!w) return;
    if (SDL_GetWindowFlags(w) & (SDL_WINDOW_MINIMIZED | SDL_WINDOW_HIDDEN)) {
        SDL_ShowWindow(w);
        SDL_RestoreWindow(w);
    }
    SDL_RaiseWindow(w);
}

}  // namespace qe
