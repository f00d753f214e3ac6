#pragma once
// The grown-ups' check: a sum written in words and three big numbers. The right number must be
// held until the ring of stitches around it is full; quick taps never count, and a full hold on a
// wrong number brings a new sum after a short sleep. Passing runs the one action that asked
// (GrownUpGate); the cross or the back key closes the check with nothing done.
#include <cstdint>
#include <random>
#include <vector>

#include "core/BasePanel.h"

namespace qe {
class Object;
}

class GrownUpCheck : public BasePanel {
public:
    qe::Object* question = nullptr;        // the label that shows the sum in words
    std::vector<qe::Object*> answers;      // three answer buttons, each with a "Number" label and a "Ring"
    float holdSeconds = 2.0f;              // how long the right answer is held
    float sleepSeconds = 2.0f;             // the answers sleep this long after a wrong one

    static void describe(qe::TypeBuilder<GrownUpCheck>& t);
    std::string_view typeName() const override { return "GrownUpCheck"; }
    void start() override;
    void update(float deltaTime) override;
    void onDisable() override;

    void OnAnswerDown(qe::Object* answer);
    void OnAnswerRelease(qe::Object* answer);
    void OnAnswerDrag(qe::Object* answer);
    void OnCross();

    int rightAnswer() const { return m_sum; }
    // The object that shows the right number (for tests).
    qe::Object* rightAnswerObject() const;

    static void resetStatics() { s_asked = 0; }

private:
    void NewQuestion();
    void Pass();
    void Wrong();
    void ShowRing(qe::Object* answer, float progress);
    void SetAwake(bool awake);

    std::mt19937 m_random;
    int m_a = 0, m_b = 0, m_sum = 0;
    qe::Object* m_held = nullptr;
    double m_heldSince = 0;
    double m_sleepUntil = 0;
    bool m_passed = false;
    static inline uint64_t s_asked = 0;  // checks shown this run: each opening asks another sum
};
