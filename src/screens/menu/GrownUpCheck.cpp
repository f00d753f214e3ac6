#include "screens/menu/GrownUpCheck.h"

#include <algorithm>
#include <cmath>

#include "core/GameNavigationController.h"
#include "core/GrownUpGate.h"
#include "engine/Label.h"
#include "engine/Object.h"
#include "engine/ScenarioProbes.h"
#include "engine/Strings.h"
#include "engine/Task.h"
#include "engine/TouchArea.h"
#include "engine/World.h"
#include "platform/Prefs.h"
#include "screens/ScreenHelpers.h"

namespace {
constexpr const char* kAskedPref = "GROWNUP_CHECKS_ASKED";
// A random number drawn once for this install, so that two devices never ask the same digits.
constexpr const char* kInstallPref = "GROWNUP_CHECK_SALT";

uint64_t installSalt(qe::Prefs& prefs) {
    std::string kept = prefs.getString(kInstallPref, "");
    if (kept.size() == 16 && kept.find_first_not_of("0123456789abcdef") == std::string::npos)
        return std::stoull(kept, nullptr, 16);
    std::random_device device;
    const uint64_t salt = (uint64_t(device()) << 32) ^ device();
    char hex[17];
    std::snprintf(hex, sizeof hex, "%016llx", static_cast<unsigned long long>(salt));
    prefs.setString(kInstallPref, hex);
    return salt;
}
}  // namespace

void GrownUpCheck::start() {
    // Every opening asks other digits, in this run and the next, so a child who watched a grown-up
    // learns nothing; and every install has its own sequence. A run whose seed is fixed (a test,
    // a recorded bug) asks the same digits every time from the same preference folder.
    qe::Services& services = world()->services();
    uint64_t asked = 0, salt = 0;
    if (qe::Prefs* prefs = services.prefs) {
        asked = static_cast<uint64_t>(std::max(0, prefs->getInt(kAskedPref, 0)));
        prefs->setInt(kAskedPref, static_cast<int>((asked + 1) % 1000000000));
        if (!services.seedFixed) salt = installSalt(*prefs);
    }
    std::seed_seq seq{uint32_t(services.seed), uint32_t(services.seed >> 32), uint32_t(salt), uint32_t(salt >> 32),
                      uint32_t(asked)};
    m_random.seed(seq);
    if (!slots.empty() && slots[0] && slots[0]->parent()) m_slotsHome = slots[0]->parent()->localPosition();
    NewCode();
    ShowResting(resting());
    // The check is drawn over everything, a full-screen ad included, so the back key closes it
    // before anything beneath hears it.
    world()->takeBackKey(*this, [this] {
        OnCross();
        return true;
    });
    if (qe::ScenarioProbes* probes = services.probes)
        m_keysProbe = probes->answer(kKeysProbe, [this] { return keysToPass(); });
}

void GrownUpCheck::onDestroy() {
    m_keysProbe.reset();
}

void GrownUpCheck::NewCode() {
    // Five digits, none the same as the one before it, so the words read clearly.
    std::uniform_int_distribution<int> digit(0, 9);
    m_code.clear();
    while (m_code.size() < slots.size()) {
        char d = char('0' + digit(m_random));
        if (m_code.empty() || m_code.back() != d) m_code += d;
    }
    m_typed.clear();
    if (qe::Strings* strings = world()->services().strings; strings && question)
        if (auto* label = question->get<qe::Label>()) {
            std::string words;
            for (char d : m_code) words += (words.empty() ? "" : ", ") + strings->get(std::string("number.") + d);
            label->text = words;
        }
    ShowTyped();
}

void GrownUpCheck::ShowTyped() {
    for (size_t i = 0; i < slots.size(); ++i)
        if (qe::Object* digit = slots[i] ? slots[i]->find("Digit") : nullptr)
            if (auto* label = digit->get<qe::Label>())
                label->text = i < m_typed.size() ? std::string(1, m_typed[i]) : "";
}

bool GrownUpCheck::resting() const {
    return world() && world()->unscaledTime() < s_restUntil;
}

void GrownUpCheck::ShowResting(bool resting) {
    m_shownResting = resting;
    if (entry) entry->setActive(!resting);
    if (rest) rest->setActive(resting);
    if (hint) hint->setActive(!resting);
}

void GrownUpCheck::update(float) {
    if (m_shownResting == resting()) {
        if (m_shownResting && restRing && restSeconds > 0) {
            // The stitches light up one by one as the rest goes by.
            const double left = s_restUntil - world()->unscaledTime();
            const size_t n = restRing->childCount();
            const size_t lit = std::min(n, size_t(std::floor((1.0 - left / restSeconds) * double(n))));
            for (size_t i = 0; i < n; ++i) restRing->child(i)->setActive(i < lit);
        }
        return;
    }
    if (!resting()) {
        // Rested: other digits, and the hint as at the start.
        NewCode();
        SetHint("check.hint");
    }
    ShowResting(resting());
}

qe::Object* GrownUpCheck::keyFor(char digit) const {
    for (qe::Object* k : keys)
        if (k && k->name().size() == 1 && k->name()[0] == digit) return k;
    return nullptr;
}

void GrownUpCheck::OnKey(qe::Object* key) {
    if (resting() || !key || key->name().size() != 1 || !std::isdigit(static_cast<unsigned char>(key->name()[0])))
        return;
    screens::playClick();
    if (m_typed.size() >= m_code.size()) return;
    m_typed += key->name()[0];
    ShowTyped();
    if (m_typed.size() < m_code.size()) return;
    ++m_answers;
    if (m_typed == m_code)
        Pass();
    else
        Wrong();
}

void GrownUpCheck::OnDelete() {
    if (resting() || m_typed.empty()) return;
    screens::playClick();
    m_typed.pop_back();
    ShowTyped();
}

std::vector<qe::Object*> GrownUpCheck::keysToPass() const {
    std::vector<qe::Object*> taps;
    if (resting()) return taps;
    size_t right = 0;
    while (right < m_typed.size() && m_typed[right] == m_code[right]) ++right;
    for (size_t i = right; i < m_typed.size(); ++i) taps.push_back(deleteKey);
    for (size_t i = right; i < m_code.size(); ++i) taps.push_back(keyFor(m_code[i]));
    if (std::find(taps.begin(), taps.end(), nullptr) != taps.end()) return {};
    return taps;
}

void GrownUpCheck::Wrong() {
    // Kindly: the slots give a little shake, other digits come, and the hint says so.
    startSequence(Shake());
    NewCode();
    SetHint("check.wrong");
    if (++s_wrongInARow >= wrongBeforeRest) {
        s_wrongInARow = 0;
        s_restUntil = world()->unscaledTime() + restSeconds;
        ShowResting(true);
    }
}

void GrownUpCheck::SetHint(const char* key) {
    if (auto* label = hint ? hint->get<qe::Label>() : nullptr) label->setKey(key);
}

qe::Task GrownUpCheck::Shake() {
    qe::Object* row = slots.empty() || !slots[0] ? nullptr : slots[0]->parent();
    if (!row) co_return;
    const qe::Vec3 home = m_slotsHome;
    for (float dx : {14.f, -12.f, 9.f, -6.f, 3.f, 0.f}) {
        row->setLocalPosition({home.x + dx, home.y, home.z});
        co_await wait(0.05);
    }
}

void GrownUpCheck::Pass() {
    m_passed = true;
    s_wrongInARow = 0;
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

void GrownUpCheck::resetStatics() {
    s_wrongInARow = 0;
    s_restUntil = 0;
}
