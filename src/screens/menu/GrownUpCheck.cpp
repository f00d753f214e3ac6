#include "screens/menu/GrownUpCheck.h"

#include <algorithm>
#include <array>

#include "core/GameNavigationController.h"
#include "core/GrownUpGate.h"
#include "engine/Label.h"
#include "engine/Layout.h"
#include "engine/Object.h"
#include "engine/PictureWidget.h"
#include "engine/Strings.h"
#include "engine/TouchArea.h"
#include "engine/World.h"
#include "platform/Prefs.h"
#include "screens/ScreenTypes.h"

namespace {
constexpr const char* kRightName = "RightAnswer";
constexpr const char* kWrongNames[] = {"WrongAnswer1", "WrongAnswer2"};
constexpr const char* kAskedPref = "GROWNUP_CHECKS_ASKED";
}  // namespace

void GrownUpCheck::describe(qe::TypeBuilder<GrownUpCheck>& t) {
    t.inherits<BasePanel>();
    t.field("question", &GrownUpCheck::question);
    t.field("answers", &GrownUpCheck::answers);
    t.field("holdSeconds", &GrownUpCheck::holdSeconds);
    t.field("sleepSeconds", &GrownUpCheck::sleepSeconds);
    t.handler("OnAnswerDown", &GrownUpCheck::OnAnswerDown);
    t.handler("OnAnswerRelease", &GrownUpCheck::OnAnswerRelease);
    t.handler("OnAnswerDrag", &GrownUpCheck::OnAnswerDrag);
    t.handler("OnCross", &GrownUpCheck::OnCross);
}

void GrownUpCheck::start() {
    // Every opening asks another sum, in this run and the next: a child who watched a grown-up
    // cannot learn the answer. The count lives in the preferences, so a run stays repeatable
    // from the same preference folder.
    uint64_t asked = s_asked++;
    if (qe::Prefs* prefs = world()->services().prefs) {
        asked = static_cast<uint64_t>(prefs->getInt(kAskedPref, 0));
        prefs->setInt(kAskedPref, static_cast<int>((asked + 1) % 1000000));
    }
    m_random.seed(static_cast<std::mt19937::result_type>(world()->services().seed * 7919u + asked));
    NewQuestion();
    // The check is drawn over everything, a full-screen ad included, so the back key closes it
    // before anything beneath hears it.
    world()->takeBackKey(*this, [this] {
        OnCross();
        return true;
    });
}

void GrownUpCheck::NewQuestion() {
    std::uniform_int_distribution<int> digit(2, 9);
    m_a = digit(m_random);
    m_b = digit(m_random);
    m_sum = m_a + m_b;
    // Two near misses, so the numbers alone give nothing away.
    std::vector<int> offsets{-3, -2, -1, 1, 2, 3};
    std::shuffle(offsets.begin(), offsets.end(), m_random);
    std::array<int, 3> values{m_sum, m_sum + offsets[0], m_sum + offsets[1]};
    std::array<int, 3> order{0, 1, 2};
    std::shuffle(order.begin(), order.end(), m_random);

    if (qe::Strings* strings = world()->services().strings; strings && question)
        if (auto* label = question->get<qe::Label>())
            label->text = strings->format("check.question", {{"a", strings->get("number." + std::to_string(m_a))},
                                                             {"b", strings->get("number." + std::to_string(m_b))}});
    for (size_t i = 0; i < answers.size() && i < 3; ++i) {
        qe::Object* answer = answers[i];
        if (!answer) continue;
        int which = order[i];
        answer->setName(which == 0 ? kRightName : kWrongNames[which - 1]);
        if (qe::Object* number = answer->find("Number"))
            if (auto* label = number->get<qe::Label>()) label->text = std::to_string(values[size_t(which)]);
        ShowRing(answer, 0);
    }
    m_held = nullptr;
}

qe::Object* GrownUpCheck::rightAnswerObject() const {
    for (qe::Object* a : answers)
        if (a && a->name() == kRightName) return a;
    return nullptr;
}

void GrownUpCheck::ShowRing(qe::Object* answer, float progress) {
    qe::Object* ring = answer ? answer->find("Ring") : nullptr;
    if (!ring) return;
    const size_t n = ring->childCount();
    const size_t lit = std::min(n, static_cast<size_t>(progress * float(n) + 1e-4f));
    for (size_t i = 0; i < n; ++i) ring->child(i)->setActive(i < lit);
}

void GrownUpCheck::SetAwake(bool awake) {
    for (qe::Object* a : answers)
        if (a)
            if (auto* widget = a->get<qe::PictureWidget>()) widget->opacity = awake ? 1.0f : 0.45f;
}

void GrownUpCheck::OnAnswerDown(qe::Object* answer) {
    if (world()->unscaledTime() < m_sleepUntil) return;
    m_held = answer;
    m_heldSince = world()->unscaledTime();
}

void GrownUpCheck::OnAnswerRelease(qe::Object* answer) {
    if (answer != m_held) return;
    ShowRing(m_held, 0);
    m_held = nullptr;
}

void GrownUpCheck::OnAnswerDrag(qe::Object* answer) {
    // A finger that wanders is not holding.
    OnAnswerRelease(answer);
}

void GrownUpCheck::update(float) {
    const double now = world()->unscaledTime();
    if (m_sleepUntil > 0 && now >= m_sleepUntil) {
        m_sleepUntil = 0;
        SetAwake(true);
    }
    if (!m_held) return;
    auto* area = m_held->get<qe::TouchArea>();
    if (!area || world()->pressedArea() != area) {
        // The press ended without a release reaching us (the area went away under the finger).
        ShowRing(m_held, 0);
        m_held = nullptr;
        return;
    }
    // Real time, so a paused game clock cannot hold the check open or fill it.
    const float progress = holdSeconds > 0 ? float((now - m_heldSince) / holdSeconds) : 1.0f;
    ShowRing(m_held, std::min(progress, 1.0f));
    if (progress < 1.0f - 1e-4f) return;
    if (m_held->name() == kRightName) Pass();
    else Wrong();
}

void GrownUpCheck::Wrong() {
    screens::playClick();
    m_sleepUntil = world()->unscaledTime() + sleepSeconds;
    SetAwake(false);
    NewQuestion();
}

void GrownUpCheck::Pass() {
    m_held = nullptr;
    m_passed = true;
    screens::playClick();
    std::function<void()> action = GrownUpGate::TakePassed();
    // The check goes first, so that what follows (a share's capture, the next popup) finds the
    // screen as the grown-up left it.
    if (auto* nav = screens::navigation(*this)) nav->PopMenu();
    if (action) action();
}

void GrownUpCheck::OnCross() {
    screens::playClick();
    if (auto* nav = screens::navigation(*this)) nav->PopMenu();
}

void GrownUpCheck::onDisable() {
    if (!m_passed) GrownUpGate::Dismissed();
}
