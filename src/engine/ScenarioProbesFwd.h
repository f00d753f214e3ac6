#pragma once
// What the header of a part that owns a question needs: the question's key and the handle of its
// answer (see ScenarioProbes.h, where questions are answered and asked).
//
//     static constexpr qe::ProbeKey<int()> kCountProbe{"basket count"};
//     qe::ProbeAnswer m_countProbe;
#include <memory>
#include <string>
#include <string_view>
#include <utility>

namespace qe {

struct ProbeState;
class ScenarioProbes;

// One question and the shape of its answer (a function type: `int()`, `bool(const std::string&)`).
template <class Signature>
struct ProbeKey {
    std::string_view name;
};

// An answer given to the probes; withdrawn when the handle goes or is reset. Empty by default.
class ProbeAnswer {
public:
    ProbeAnswer() = default;
    ProbeAnswer(ProbeAnswer&& other) noexcept { *this = std::move(other); }
    ProbeAnswer& operator=(ProbeAnswer&& other) noexcept {
        if (this != &other) {
            reset();
            m_state = std::move(other.m_state);
            m_name = std::move(other.m_name);
            m_id = std::exchange(other.m_id, 0);
        }
        return *this;
    }
    ProbeAnswer(const ProbeAnswer&) = delete;
    ProbeAnswer& operator=(const ProbeAnswer&) = delete;
    ~ProbeAnswer() { reset(); }
    void reset();
    explicit operator bool() const { return m_id != 0; }

private:
    friend class ScenarioProbes;
    ProbeAnswer(std::weak_ptr<ProbeState> state, std::string name, unsigned long id)
        : m_state(std::move(state)), m_name(std::move(name)), m_id(id) {}
    // Weak: an answer may outlive the run's probes (a component torn down after them) and then
    // has nothing to withdraw.
    std::weak_ptr<ProbeState> m_state;
    std::string m_name;
    unsigned long m_id = 0;
};

}  // namespace qe
