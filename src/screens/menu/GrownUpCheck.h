#pragma once
// The grown-ups' check: five digits written in words in the grown-up's language ("seven, two,
// nine, four, one"), typed on ten number keys. A child who cannot read has one chance in 100,000
// for each answer a random hand types; a wrong answer brings other digits, and after a few wrong
// answers in a row the keys rest a short while (kept across openings, so closing and opening
// again does not skip the rest). Every opening asks other digits, and the digits differ from one
// install to the next. Passing runs the one action that asked (GrownUpGate); the cross or the
// back key closes the check with nothing done.
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "core/BasePanel.h"
#include "engine/ScenarioProbesFwd.h"

namespace qe {
class Object;
}

class GrownUpCheck : public BasePanel {
public:
    qe::Object* question = nullptr;   // the label that writes the digits in words
    qe::Object* hint = nullptr;       // the label under the keys: what to do, or "not quite"
    std::vector<qe::Object*> keys;    // the keys 0 to 9, each named by its digit
    qe::Object* deleteKey = nullptr;  // takes the last digit typed back
    std::vector<qe::Object*> slots;   // one slot a digit, each with a "Digit" label
    qe::Object* entry = nullptr;      // what is shown while the keys are awake
    qe::Object* rest = nullptr;       // what is shown while they rest
    qe::Object* restRing = nullptr;   // stitches that light up as the rest goes by
    int wrongBeforeRest = 3;          // wrong answers in a row before the keys rest
    float restSeconds = 30;           // how long they rest

    static void describe(qe::TypeBuilder<GrownUpCheck>& t);
    std::string_view typeName() const override { return "GrownUpCheck"; }
    void start() override;
    void update(float deltaTime) override;
    void onDisable() override;
    void onDestroy() override;

    void OnKey(qe::Object* key);
    void OnDelete();
    void OnCross();

    const std::string& code() const { return m_code; }
    // Whole answers typed into this opening, right or wrong.
    int answers() const { return m_answers; }
    bool resting() const;
    // The keys a reading grown-up taps now, in order: the rest of the code after what is typed
    // (a wrong digit typed first is taken back); empty while the keys rest.
    std::vector<qe::Object*> keysToPass() const;

    static void resetStatics();

    // keysToPass(), for a scenario to ask.
    static constexpr qe::ProbeKey<std::vector<qe::Object*>()> kKeysProbe{"grown-up keys"};

private:
    void NewCode();
    void ShowTyped();
    void Pass();
    void Wrong();
    void ShowResting(bool resting);
    qe::Object* keyFor(char digit) const;
    void SetHint(const char* key);
    qe::Task Shake();

    std::mt19937_64 m_random;
    std::string m_code;   // the digits to type
    std::string m_typed;  // the digits typed so far
    bool m_passed = false;
    int m_answers = 0;
    bool m_shownResting = false;
    qe::Vec3 m_slotsHome{};
    qe::ProbeAnswer m_keysProbe;

    // Kept for the run, across openings: the wrong answers in a row, and the end of the rest (in
    // unscaled game time, so a paused game clock neither holds nor ends it).
    static inline int s_wrongInARow = 0;
    static inline double s_restUntil = 0;
};
