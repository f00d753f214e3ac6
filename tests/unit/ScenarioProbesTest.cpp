// The registry of questions a scenario may ask a run: who answers, and when an answer goes away.
#include <gtest/gtest.h>

#include <stdexcept>

#include "engine/ScenarioProbes.h"

namespace {

constexpr qe::ProbeKey<int()> kCount{"count"};
constexpr qe::ProbeKey<std::string(const std::string&)> kGreeting{"greeting"};

TEST(ScenarioProbes, AQuestionNobodyAnswersHasNoAnswer) {
    qe::ScenarioProbes probes;
    EXPECT_EQ(probes.find(kCount), nullptr);
    EXPECT_EQ(probes.ask(kCount), std::nullopt);
    {
        qe::ProbeAnswer answer = probes.answer(kCount, [] { return 3; });
        EXPECT_EQ(probes.ask(kCount), 3);
        EXPECT_EQ(probes.ask(kGreeting, "Ada"), std::nullopt) << "another name is another question";
    }
    EXPECT_FALSE(probes.answered(kCount.name)) << "the answer went with its handle";
}

TEST(ScenarioProbes, TheNewestAnswerIsAskedAndTheOneBeforeComesBack) {
    qe::ScenarioProbes probes;
    qe::ProbeAnswer first = probes.answer(kGreeting, [](const std::string& who) { return "hello " + who; });
    qe::ProbeAnswer second = probes.answer(kGreeting, [](const std::string& who) { return "hi " + who; });
    EXPECT_EQ(probes.ask(kGreeting, "Ada"), "hi Ada");
    first.reset();  // an older answerer going away leaves the newer one answering
    EXPECT_EQ(probes.ask(kGreeting, "Ada"), "hi Ada");
    qe::ProbeAnswer third = probes.answer(kGreeting, [](const std::string&) { return std::string("hey"); });
    qe::ProbeAnswer moved = std::move(third);
    EXPECT_FALSE(third);
    third.reset();  // a moved-from handle withdraws nothing
    EXPECT_EQ(probes.ask(kGreeting, "Ada"), "hey");
    moved = qe::ProbeAnswer();
    EXPECT_EQ(probes.ask(kGreeting, "Ada"), "hi Ada");
}

TEST(ScenarioProbes, AnAnswerMayOutliveTheProbes) {
    qe::ProbeAnswer answer;
    {
        qe::ScenarioProbes probes;
        answer = probes.answer(kCount, [] { return 1; });
    }
    answer.reset();  // nothing left to withdraw from, and no harm done
    EXPECT_FALSE(answer);
}

TEST(ScenarioProbes, OneNameAskedWithTwoShapesIsRefused) {
    qe::ScenarioProbes probes;
    qe::ProbeAnswer answer = probes.answer(kCount, [] { return 1; });
    constexpr qe::ProbeKey<bool()> kSameName{"count"};
    EXPECT_THROW((void)probes.answer(kSameName, [] { return true; }), std::logic_error);
    EXPECT_THROW((void)probes.find(kSameName), std::logic_error);
}

}  // namespace
