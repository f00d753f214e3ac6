// Preference writes: what a synchronous save costs (temporary file, fsync, rename, folder fsync on
// the disk the benchmark runs on) against what a change costs the frame that makes it when the
// write goes to the worker thread. Run with the default flags; read the medians. The save is
// why changes are written off the frame: it costs milliseconds on a real disk.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "platform/Log.h"
#include "platform/Prefs.h"

namespace {

std::filesystem::path benchFolder(const char* name) {
    auto folder = std::filesystem::current_path() / ("bench-prefs-" + std::to_string(::getpid()) + "-" + name);
    std::filesystem::remove_all(folder);
    return folder;
}

// A store of the game's size: consent, rating, score and a few switches.
void fill(qe::Prefs& p) {
    p.setInt("ADS_ENABLED", 1);
    p.setInt("GAME_RATED", 0);
    p.setInt("PlayerScore", 0);
    p.setString("IsPlayerScoreSet", "True");
    p.setInt("MUSIC_ON", 1);
    p.setInt("EFFECTS_ON", 1);
}

void BM_SaveOnTheCallersThread(benchmark::State& state) {
    auto folder = benchFolder("sync");
    qe::Log log;
    qe::Prefs prefs(log, folder);
    fill(prefs);
    int flip = 0;
    for (auto _ : state) {
        prefs.setInt("GAME_RATED", flip ^= 1);
        benchmark::DoNotOptimize(prefs.save());
    }
    std::filesystem::remove_all(folder);
}
BENCHMARK(BM_SaveOnTheCallersThread)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

// What the frame pays for a change with writeOnChange: the values are dumped and handed over.
void BM_ChangeWrittenInTheBackground(benchmark::State& state) {
    auto folder = benchFolder("async");
    qe::Log log;
    qe::Prefs prefs(log, folder);
    fill(prefs);
    prefs.save();
    prefs.setWriteOnChange(true);
    int flip = 0;
    for (auto _ : state) {
        prefs.setInt("GAME_RATED", flip ^= 1);
        prefs.poll();
    }
    prefs.waitForWrites();  // after the timed loop
    std::filesystem::remove_all(folder);
}
BENCHMARK(BM_ChangeWrittenInTheBackground)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

}  // namespace

BENCHMARK_MAIN();
