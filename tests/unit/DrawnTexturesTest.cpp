// Textures along a played road, every frame drawn as in a window: once a screen has drawn its first
// frame and readied what comes next while it waited, a tool that moves and the fades it starts
// make no new textures.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "HeadlessWorld.h"
#include "app/GameHooks.h"
#include "app/Run.h"
#include "app/ScenarioRunner.h"
#include "platform/Video.h"

namespace {

class DrawnTexturesTest : public testkit::HeadlessRun, public app::ScenarioRunner::Observer {
protected:
    void SetUp() override {
        testkit::HeadlessRun::SetUp();
        options.drawEvery = 1;
        runner = std::make_unique<app::ScenarioRunner>(options, hooks, QUILTORA_DATA_DIR, prefsDir);
        runner->setObserver(this);
        ASSERT_TRUE(runner->begin());
    }
    void TearDown() override {
        runner.reset();
        testkit::HeadlessRun::TearDown();
    }
    void runStarted(app::Run& started) override { run = &started; }

    // Plays the lines, one command a line.
    void play(const std::string& lines) {
        std::string error;
        int errorLine = 0;
        for (const auto& line : app::ScenarioRunner::parse(lines, error, errorLine)) {
            std::string message;
            ASSERT_EQ(runner->runLine(line, message), app::ScenarioRunner::Outcome::Passed)
                << "line " << line.number << ": " << message;
        }
        ASSERT_TRUE(error.empty()) << error;
    }
    bool holds(const std::string& expectation) { return runner->answer(expectation).empty(); }
    std::size_t made() const { return run->video().cacheStats().texturesMade; }
    // What a window does while the screen waits for the finger: the pictures of what may come
    // next are readied.
    void idle() {
        for (int slice = 0; slice < 1000 && !run->warmedUp(); ++slice) run->warmUp(4);
    }

    std::unique_ptr<app::ScenarioRunner> runner;
    app::Run* run = nullptr;
};

TEST_F(DrawnTexturesTest, TheColourScreensScissorsCutAndTheCuttingScreensFadesMakeNoTextures) {
    play(R"(frames 1
tap AgreeButton
wait 1.2
tap PlayButton
tap GirlSection
tap NextButton
wait 1.7
press RightPage
moveby -300 0 0.05
release
wait 0.7
tap Garments/2
tap Swatches/0
tap TapeItem
tap ScissorsItem
wait 0.5)");
    idle();
    // The blades go across the cloth and it falls apart: its halves show for the first time.
    play(R"(press Scissors
bring Tip to Cloth 1.5
release)");
    for (int frame = 0; frame < 300 && !holds("expect shown ClothLeft"); ++frame) play("frames 1");
    ASSERT_TRUE(holds("expect shown ClothLeft"));
    play("frames 1");
    // The halves slide apart and fade, sparkles come and go, until the next button shows.
    const std::size_t before = made();
    for (int frame = 0; frame < 600 && !holds("expect shown NextButton"); ++frame) play("frames 1");
    EXPECT_EQ(made(), before) << "textures made while the colour screen's cloth fell apart";

    play(R"(tap NextButton
wait 1
tap ChalkButton
wait 1
press Chalk
bring Tip to ChalkDots/1
bring Tip to ChalkDots/2
bring Tip to ChalkDots/3
bring Tip to ChalkDots/4
bring Tip to ChalkDots/5
release
wait 1.1
tap ScissorsButton
wait 1)");
    idle();
    play("press Scissors");
    // The cut: each dot in turn slides its piece of cloth away and fades it out.
    const std::size_t beforeCut = made();
    play(R"(bring Tip to CuttingDots/1
bring Tip to CuttingDots/2
bring Tip to CuttingDots/3
bring Tip to CuttingDots/4
bring Tip to CuttingDots/5
release
wait 1.1)");
    EXPECT_EQ(made(), beforeCut) << "textures made while the garment was cut out";
}

}  // namespace
