#pragma once
// The hit store: the events not yet taken by the analytics service, in the order they were made,
// kept in a file of the preference folder so that a run that is killed loses none. A new hit is
// appended to the file at once (on the game's thread: one small write); hits the service took are
// removed by writing the file anew (off the game's thread) through a temporary file renamed over
// it, so a kill at any moment leaves either the batch in flight or nothing of it. The store keeps at
// most `limit` bytes of hits: beyond it the oldest are dropped and counted. Safe from two threads:
// the game's (push, erase) and the one that sends (front, removeThrough, rewrite).
#include <cstdint>
#include <deque>
#include <filesystem>
#include <mutex>
#include <string>
#include <vector>

namespace qe {
class Log;
}

namespace analytics {

struct Hit {
    uint64_t seq = 0;   // increasing over the store's whole life
    std::string event;  // the event's JSON text (MeasurementProtocol.h)
};

class AnalyticsQueue {
public:
    AnalyticsQueue(std::filesystem::path file, std::uintmax_t limit, qe::Log* log);
    ~AnalyticsQueue();

    // Reads what earlier runs left in the file (lines that do not parse are dropped).
    void load();
    // Adds a hit at the end; the oldest go when the store is over its bound.
    void push(const std::string& event);
    // The first n hits, oldest first.
    std::vector<Hit> front(size_t n) const;
    // Removes every hit up to seq (a batch the service took, or refused for good).
    void removeThrough(uint64_t seq);
    // Removes every hit, in memory and on disk, at once.
    void erase();
    // Writes the file anew when hits were removed since it was last written. True when it did.
    bool rewrite();

    size_t size() const;
    std::uintmax_t bytes() const;  // of the hits held, as the file keeps them
    uint64_t dropped() const;      // the oldest hits dropped for room since the store was opened
    const std::filesystem::path& file() const { return m_file; }

private:
    static std::string lineOf(const Hit& hit);
    void dropForRoom();  // with m_mutex held

    std::filesystem::path m_file;
    std::uintmax_t m_limit;
    qe::Log* m_log;
    mutable std::mutex m_mutex;
    std::mutex m_rewriting;  // one rewrite at a time
    std::deque<Hit> m_hits;
    std::uintmax_t m_bytes = 0;      // the lines of m_hits
    std::uintmax_t m_fileBytes = 0;  // what the file holds now (it may still hold removed hits)
    uint64_t m_nextSeq = 1;
    uint64_t m_dropped = 0;
    uint64_t m_generation = 0;  // counts erase(): a rewrite begun before one must not bring hits back
    bool m_stale = false;       // the file holds hits that are gone
    bool m_writeWarned = false;
};

}  // namespace analytics
