// Reference for start-up measurements: the cost of a bare SDL window (or, with --headless, SDL's
// dummy video and audio drivers and a software renderer) up to its first presented frame.
// Run it under /usr/bin/time -v next to `quiltora --frames 1`.
#include <SDL.h>

#include <chrono>
#include <cstdio>
#include <cstring>

int main(int argc, char** argv) {
    auto started = std::chrono::steady_clock::now();
    bool headless = argc > 1 && std::strcmp(argv[1], "--headless") == 0;
    if (headless) {
        SDL_SetHint(SDL_HINT_VIDEODRIVER, "dummy");
        SDL_setenv("SDL_AUDIODRIVER", "dummy", 1);
    }
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_AUDIO) != 0) return 1;
    SDL_Renderer* renderer = nullptr;
    SDL_Window* window = nullptr;
    SDL_Surface* surface = nullptr;
    if (headless) {
        surface = SDL_CreateRGBSurfaceWithFormat(0, 1280, 720, 32, SDL_PIXELFORMAT_ARGB8888);
        renderer = SDL_CreateSoftwareRenderer(surface);
    } else {
        window =
            SDL_CreateWindow("bare", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, 1280, 720, SDL_WINDOW_RESIZABLE);
        renderer = window ? SDL_CreateRenderer(window, -1, 0) : nullptr;
    }
    if (!renderer) return 1;
    SDL_SetRenderDrawColor(renderer, 255, 244, 224, 255);
    SDL_RenderClear(renderer);
    SDL_RenderPresent(renderer);
    std::printf("first frame presented %.0f ms after start\n",
                std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started).count());
    SDL_DestroyRenderer(renderer);
    if (surface) SDL_FreeSurface(surface);
    if (window) SDL_DestroyWindow(window);
    SDL_Quit();
    return 0;
}
