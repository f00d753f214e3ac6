/*
 * Keeps hits in memory, oldest first with rising numbers, and mirrors them in a file with one JSON
 * line per hit. push() adds to both; removals change only the memory and set m_stale, and
 * rewrite() later replaces the file. m_mutex guards the list and the appends. m_rewriting lets one
 * thread at a time replace the file and is taken before m_mutex.
 */
#include "services/AnalyticsQueue.h"

#include <fcntl.h>
#include <unistd.h>

#include <nlohmann/json.hpp>

#include "platform/AtomicFile.h"
#include "platform/Browser.h"
#include "platform/FileRotation.h"
#include "platform/KeptFile.h"
#include "platform/Log.h"

namespace analytics {

namespace {

// write() may take only part of the text, so it is repeated for the rest. An interrupted call is
// tried again, and a zero return counts as a failure, or the loop might not end.
bool writeAll(int fd, const std::string& text) {
    size_t done = 0;
    while (done < text.size()) {
        ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        done += static_cast<size_t>(n);
    }
    return true;
}

}  // namespace

AnalyticsQueue::AnalyticsQueue(std::filesystem::path file, std::uintmax_t limit, qe::Log* log)
    : m_file(std::move(file)), m_limit(limit), m_log(log) {}

AnalyticsQueue::~AnalyticsQueue() {
    rewrite();
    if (m_dropped && m_log)
        m_log->warning("Analytics: the hit store was full; " + std::to_string(m_dropped) +
                       " of the oldest hits were dropped in this run");
}

// The event is put in as it is, so it must be a JSON object without line breaks. The length of
// this line is also the measure for m_bytes, so adding and removing a hit cancel out.
std::string AnalyticsQueue::lineOf(const Hit& hit) {
    return "{\"n\":" + std::to_string(hit.seq) + ",\"e\":" + hit.event + "}\n";
}

void AnalyticsQueue::load() {
    std::string text;
    qe::KeptFileRead read = qe::readKeptFile(m_file, static_cast<size_t>(m_limit * 4), text);
    if (read == qe::KeptFileRead::Missing) return;
    std::lock_guard lock(m_mutex);
    size_t start = 0, kept = 0, lines = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) break;  // a line cut short by a kill is not a hit
        ++lines;
        nlohmann::json line = nlohmann::json::parse(text.begin() + static_cast<std::ptrdiff_t>(start),
                                                    text.begin() + static_cast<std::ptrdiff_t>(end), nullptr, false);
        start = end + 1;
        if (!line.is_object() || !line.contains("n") || !line["n"].is_number_unsigned() || !line.contains("e") ||
            !line["e"].is_object())
            continue;
        Hit hit{line["n"].get<uint64_t>(), line["e"].dump()};
        // front() and removeThrough() rely on strictly rising numbers, so a repeated or lower one
        // is left out.
        if (!m_hits.empty() && hit.seq <= m_hits.back().seq) continue;
        m_nextSeq = hit.seq + 1;
        m_bytes += lineOf(hit).size();
        m_hits.push_back(std::move(hit));
        ++kept;
    }
    m_fileBytes = text.size();
    dropForRoom();
    // Skipped lines or a cut tail mark the file, so that the next rewrite() leaves them out.
    if (kept != lines || start != text.size() || read != qe::KeptFileRead::Read) m_stale = true;
}

// The caller holds m_mutex. With a limit of 100 bytes, 130 in use and lines of 20, two hits go and
// 90 bytes remain. A single hit longer than the limit goes too.
void AnalyticsQueue::dropForRoom() {
    while (m_bytes > m_limit && !m_hits.empty()) {
        if (m_dropped == 0 && m_log)
            m_log->warning("Analytics: the hit store is full; the oldest hits are dropped to make room");
        m_bytes -= lineOf(m_hits.front()).size();
        m_hits.pop_front();
        ++m_dropped;
        m_stale = true;
    }
}

void AnalyticsQueue::push(const std::string& event) {
    bool overgrown = false;
    {
        std::lock_guard lock(m_mutex);
        Hit hit{m_nextSeq++, event};
        std::string line = lineOf(hit);
        m_bytes += line.size();
        m_hits.push_back(std::move(hit));
        dropForRoom();
        // Opened anew for each hit, because rewrite() may have put another file under the name.
        // m_mutex keeps the append from falling between its copy of the late hits and the rename.
        int fd = qe::openForAppending(m_file);
        bool written = fd >= 0 && writeAll(fd, line);
        if (fd >= 0) ::close(fd);
        if (written)
            m_fileBytes += line.size();
        else if (!m_writeWarned && m_log) {
            m_writeWarned = true;
            m_log->warning("Analytics: could not write the hit store " + m_file.filename().string());
        }
        qe::storageChanged(written);
        // The file keeps dropped hits until it is written anew; well past the bound that is done now.
        overgrown = m_fileBytes > m_limit + m_limit / 2;
    }
    if (overgrown) rewrite();
}

std::vector<Hit> AnalyticsQueue::front(size_t n) const {
    std::lock_guard lock(m_mutex);
    return {m_hits.begin(), m_hits.begin() + static_cast<std::ptrdiff_t>(std::min(n, m_hits.size()))};
}

void AnalyticsQueue::removeThrough(uint64_t seq) {
    std::lock_guard lock(m_mutex);
    while (!m_hits.empty() && m_hits.front().seq <= seq) {
        m_bytes -= lineOf(m_hits.front()).size();
        m_hits.pop_front();
        m_stale = true;
    }
}

// The raised generation tells a rewrite() under way to throw its copy away, or it would bring the
// erased hits back. m_nextSeq goes on counting.
void AnalyticsQueue::erase() {
    std::lock_guard lock(m_mutex);
    m_hits.clear();
    m_bytes = 0;
    m_fileBytes = 0;
    m_stale = false;
    ++m_generation;
    qe::removeKeptFile(m_file);
    qe::removeKeptFile(qe::rotatedName(m_file));  // what an older build rotated away
}

bool AnalyticsQueue::rewrite() {
    std::unique_lock rewriting(m_rewriting, std::try_to_lock);
    if (!rewriting.owns_lock()) return false;  // the other thread is at it
    std::string text;
    uint64_t through = 0, generation = 0;
    {
        std::lock_guard lock(m_mutex);
        if (!m_stale) return false;
        // Cleared together with the copy, so a removal during the write marks the file again.
        m_stale = false;
        for (const Hit& h : m_hits) text += lineOf(h);
        // The last number in the copy: with hits 4 to 6 it is 6, and a hit 7 pushed during the
        // write goes into the tail. For an empty list it is the last number given out, so later
        // hits still count as new.
        through = m_hits.empty() ? m_nextSeq - 1 : m_hits.back().seq;
        generation = m_generation;
    }
    // The slow part (the write and its sync) runs while new hits still go to the old file.
    std::filesystem::path temporary = qe::temporaryNameFor(m_file);
    int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0600);
    bool ok = fd >= 0 && writeAll(fd, text) && ::fsync(fd) == 0;
    std::lock_guard lock(m_mutex);
    bool renamed = false, wanted = generation == m_generation;
    if (ok && wanted) {
        // What came meanwhile joins the new file before it takes the old one's place.
        std::string tail;
        for (const Hit& h : m_hits)
            if (h.seq > through) tail += lineOf(h);
        ok = writeAll(fd, tail);
        if (ok) {
            // Closed before the rename because close() can still report a write error; the -1
            // prevents a second close.
            ok = ::close(fd) == 0;
            fd = -1;
        }
        if (ok) ok = ::rename(temporary.c_str(), m_file.c_str()) == 0;
        if (ok) m_fileBytes = text.size() + tail.size();
        renamed = ok;
    }
    if (fd >= 0) ::close(fd);
    if (!renamed) {
        ::unlink(temporary.c_str());
        if (wanted) m_stale = true;  // tried again at the next rewrite
    }
    // An erase meanwhile already told the storage; a write that failed tells it so.
    if (wanted) qe::storageChanged(renamed);
    return renamed;
}

size_t AnalyticsQueue::size() const {
    std::lock_guard lock(m_mutex);
    return m_hits.size();
}

// Counts the hits in memory as lines; the file can be larger until it is rewritten.
std::uintmax_t AnalyticsQueue::bytes() const {
    std::lock_guard lock(m_mutex);
    return m_bytes;
}

uint64_t AnalyticsQueue::dropped() const {
    std::lock_guard lock(m_mutex);
    return m_dropped;
}

}  // namespace analytics
