#pragma once
// How long the game's drawn frames take to make: the last few hundred, for a median and a 95th
// percentile that the web page and the log report.
#include <algorithm>
#include <cstddef>
#include <vector>

namespace app {

class FrameTimes {
public:
    static constexpr std::size_t kKept = 600;

    void record(double ms) {
        if (m_ms.size() < kKept) {
            m_ms.push_back(ms);
        } else {
            m_ms[m_next] = ms;
            m_next = (m_next + 1) % kKept;
        }
    }
    void clear() {
        m_ms.clear();
        m_next = 0;
    }
    std::size_t count() const { return m_ms.size(); }
    // The share q (0..1) of the kept frames took at most this long; 0 with none kept.
    double quantile(double q) const {
        if (m_ms.empty()) return 0;
        std::vector<double> sorted = m_ms;
        std::size_t i = std::min(sorted.size() - 1, std::size_t(q * double(sorted.size() - 1) + 0.5));
        std::nth_element(sorted.begin(), sorted.begin() + std::ptrdiff_t(i), sorted.end());
        return sorted[i];
    }

private:
    std::vector<double> m_ms;
    std::size_t m_next = 0;
};

}  // namespace app
