// Drawing costs on the headless software renderer: a busy frame, a picture cache hit and a
// first rasterisation of a vector picture.
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>

#include "platform/AssetLoader.h"
#include "platform/Log.h"
#include "platform/Video.h"

namespace {

// Times three costs on their own: drawing a whole frame, looking up a picture that is already
// loaded, and rasterising one at a fixed size. Each case builds its own log and loader and fetches
// its pictures before the timed loop, so loading stays out of the figures, and a missing picture
// ends the case with an error.
const char* const kAssets = QUILTORA_DATA_DIR "/assets";

struct Headless {
    Headless() : assets(log, kAssets), video(log, assets, qe::VideoConfig{.headless = true}) {
        log.setEchoLevel(qe::LogLevel::Warning);
    }
    // Declaration order matters: the loader is built with the log, and the video with both, so
    // they must come first and are destroyed last.
    qe::Log log;
    qe::AssetLoader assets;
    qe::Video video;
};

// 60 tinted sprites, a third of them turning, and 10 labels.
void BM_Frame(benchmark::State& state) {
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    Headless h;
    if (!h.video.ok()) {
        state.SkipWithError("no video");
        return;
    }
    qe::Picture* star = h.assets.picture("Demo/Star");
    qe::Picture* bubble = h.assets.picture("Demo/Bubble");
    if (!star || !bubble) {
        state.SkipWithError("demo pictures missing");
        return;
    }
    const qe::Color palette[] = {{1, 0.45f, 0.55f, 1},   {0.4f, 0.8f, 1, 1},   {1, 0.85f, 0.3f, 1},
                                 {0.55f, 0.9f, 0.5f, 1}, {0.75f, 0.55f, 1, 1}, {1, 1, 1, 1}};
    int frame = 0;
    // The frame counter is shared by the warm-up and the timed loop, so timing starts at frame 30
    // with the sprites already part-way round.
    auto drawFrame = [&] {
        h.video.beginFrame({0.98f, 0.93f, 0.85f, 1});
        for (int i = 0; i < 60; ++i) {
            qe::DrawPicture sprite;
            sprite.picture = i % 2 ? bubble : star;
            // Sizes run from 64 to 160: sprite 3 gets 64 + 111 % 97 = 78.
            float size = 64.0f + float((i * 37) % 97);
            float x = 80.0f + float((i * 173) % 1120), y = 60.0f + float((i * 241) % 600);
            // Turning sprites advance 3 degrees a frame, a full turn in 120 frames; sprite 3
            // starts at 60 degrees.
            float angle = i % 3 == 0 ? float((frame * 3 + i * 20) % 360) : 0.0f;
            sprite.transform = qe::Affine::trs({x, y}, angle, {1, 1});
            sprite.width = sprite.height = size;
            // Six is even, so stars only take colours 0, 2 and 4, and bubbles 1, 3 and 5.
            sprite.tint = palette[i % 6];
            sprite.alpha = i % 5 == 0 ? 0.8f : 1.0f;
            h.video.draw(sprite);
        }
        for (int i = 0; i < 10; ++i) {
            qe::DrawText label{"Dress " + std::to_string(i + 1), qe::Affine::trs({128.0f * i + 64, 690}, 0, {1, 1}), 28,
                               palette[i % 6], 0};
            h.video.drawText(label);
        }
        h.video.endFrame();
        ++frame;
    };
    for (int i = 0; i < 30; ++i) drawFrame();  // warm the caches
    for (auto _ : state) drawFrame();
}
BENCHMARK(BM_Frame)->Unit(benchmark::kMillisecond)->MinTime(2.0);

void BM_PictureCacheHit(benchmark::State& state) {
    qe::Log log;
    qe::AssetLoader assets(log, kAssets);
    if (!assets.picture("Demo/Star")) {
        state.SkipWithError("demo picture missing");
        return;
    }
    for (auto _ : state) benchmark::DoNotOptimize(assets.picture("Demo/Star"));
}
BENCHMARK(BM_PictureCacheHit);

void BM_FirstRasterisation512(benchmark::State& state) {
    qe::Log log;
    qe::AssetLoader assets(log, kAssets);
    qe::Picture* star = assets.picture("Demo/Star");
    if (!star) {
        state.SkipWithError("demo picture missing");
        return;
    }
    for (auto _ : state) {
        // The surface belongs to this loop and is freed each pass, so the timing includes the
        // release.
        SDL_Surface* surface = star->rasterise(512, 512);
        benchmark::DoNotOptimize(surface);
        SDL_FreeSurface(surface);
    }
}
BENCHMARK(BM_FirstRasterisation512)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
