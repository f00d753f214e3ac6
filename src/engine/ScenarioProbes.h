#pragma once
// Questions a scenario script may ask a run about its state, by name. The part of the game that
// owns the thing asked about declares the question beside itself (its header needs only
// engine/ScenarioProbesFwd.h) and answers it while it lives:
//
//     // in the class Basket, which owns the count
//     static constexpr qe::ProbeKey<int()> kCountProbe{"basket count"};
//     qe::ProbeAnswer m_countProbe;  // withdrawn in onDestroy(), or when the basket goes
//     // in Basket::awake()
//     m_countProbe = probes->answer(kCountProbe, [this] { return int(items.size()); });
//     // in the scenario runner
//     std::optional<int> n = probes.ask(Basket::kCountProbe);  // nullopt: nobody answers now
//
// The engine knows no question; the runner owns the words of the scripts that ask them. A question
// nobody answers means this build, or this moment of it, has no such part.
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/ScenarioProbesFwd.h"

namespace qe {

// What a run's probes hold: every answer given to each question, oldest first.
struct ProbeState {
    using Shape = const void*;
    struct Given {
        unsigned long id;
        Shape shape;
        std::shared_ptr<void> fn;  // a std::function of the question's shape
    };
    std::map<std::string, std::vector<Given>, std::less<>> byName;
    unsigned long lastId = 0;
};

class ScenarioProbes {
public:
    // Answers `key` from now on. The newest answer is the one asked; when it is withdrawn, the one
    // given before it (if still there) answers again. Throws std::logic_error when the name is
    // already a question of another shape.
    template <class Sig>
    [[nodiscard]] ProbeAnswer answer(ProbeKey<Sig> key, std::function<Sig> fn) {
        auto& answers = m_state->byName[std::string(key.name)];
        checkShape(answers, key.name, shapeOf<Sig>());
        const unsigned long id = ++m_state->lastId;
        answers.push_back({id, shapeOf<Sig>(), std::make_shared<std::function<Sig>>(std::move(fn))});
        return ProbeAnswer(m_state, std::string(key.name), id);
    }
    template <class Sig, class Fn>
    [[nodiscard]] ProbeAnswer answer(ProbeKey<Sig> key, Fn&& fn) {
        return answer(key, std::function<Sig>(std::forward<Fn>(fn)));
    }

    // The current answer to `key`, or nullptr when nothing answers it.
    template <class Sig>
    const std::function<Sig>* find(ProbeKey<Sig> key) const {
        auto it = m_state->byName.find(key.name);
        if (it == m_state->byName.end() || it->second.empty()) return nullptr;
        checkShape(it->second, key.name, shapeOf<Sig>());
        return static_cast<const std::function<Sig>*>(it->second.back().fn.get());
    }
    // Asks `key`: its answer, or nullopt when nothing answers it.
    template <class R, class... Args, class... Given>
    std::optional<R> ask(ProbeKey<R(Args...)> key, Given&&... args) const {
        if (const auto* fn = find(key)) return (*fn)(std::forward<Given>(args)...);
        return std::nullopt;
    }
    bool answered(std::string_view name) const {
        auto it = m_state->byName.find(name);
        return it != m_state->byName.end() && !it->second.empty();
    }

private:
    // One address per answer shape, to tell two questions of one name and different shapes apart.
    template <class Sig>
    static ProbeState::Shape shapeOf() {
        static const char tag = 0;
        return &tag;
    }
    static void checkShape(const std::vector<ProbeState::Given>& answers, std::string_view name,
                           ProbeState::Shape shape) {
        if (!answers.empty() && answers.front().shape != shape)
            throw std::logic_error("the probe '" + std::string(name) + "' is asked with two different shapes");
    }
    std::shared_ptr<ProbeState> m_state = std::make_shared<ProbeState>();
};

}  // namespace qe
