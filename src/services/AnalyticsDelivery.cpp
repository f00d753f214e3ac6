/*
 * Sends the stored hits one batch at a time. step() decides whether a batch is due, send() posts
 * it, and answered() removes it from the queue or sets the pause before another try. With a
 * blocking client a worker thread loops over step(), and wake(), flushSoon() and finish() signal
 * it; otherwise the caller drives step() itself. m_mutex guards the state they share and is
 * released around network calls and file writes; where the queue's lock is needed as well, m_mutex
 * is taken first.
 */
#include "services/AnalyticsDelivery.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <vector>

#include "platform/HttpClient.h"
#include "platform/Log.h"
#include "services/MeasurementProtocol.h"

namespace analytics {

AnalyticsDelivery::AnalyticsDelivery(AnalyticsQueue& queue, qe::HttpClient& http, qe::Log* log, DeliveryTarget target,
                                     Clock clock, Random random)
    : m_queue(queue),
      m_http(http),
      m_log(log),
      m_target(std::move(target)),
      m_clock(std::move(clock)),
      m_random(std::move(random)) {}

AnalyticsDelivery::~AnalyticsDelivery() {
    finish(0);
}

// For 3 failures the full pause is 2 * 2^2 = 8 s, so the result lies between 4 and 8 s. For 9 it
// would be 512 s and is capped to 300, which gives 150 to 300 s.
double AnalyticsDelivery::retryDelay(int failures, double random) {
    double full = kFirstRetrySeconds * std::pow(2.0, std::min(failures, 30) - 1);
    full = std::min(full, kLongestRetrySeconds);
    return full * (0.5 + 0.5 * std::clamp(random, 0.0, 1.0));
}

double AnalyticsDelivery::step(bool flush) {
    double now = m_clock();
    double totalSeconds = kRequestSeconds;
    {
        std::lock_guard lock(m_mutex);
        // The next batch would read the same hits, which stay in the queue until the answer.
        if (m_inFlight) return kNever;
        if (m_flushWanted) {
            m_flushWanted = false;
            flush = true;
        }
        if (m_finishing) {
            if (m_finishFailed) return kNever;
            flush = true;
            // A request made while finishing gets only the time left, but at least 0.05 s, so the
            // limit is never zero or negative.
            totalSeconds = std::clamp(m_finishDeadline - now, 0.05, kRequestSeconds);
        }
    }
    m_queue.rewrite();  // the file catches up with the hits that left it
    size_t waiting = m_queue.size();
    {
        std::lock_guard lock(m_mutex);
        if (waiting == 0) {
            m_gatherUntil = -1;
            return kNever;
        }
        // The first waiting hit starts the gathering: seen at 100 s, it is due at 102 s. A full
        // batch skips that wait, but a retry pause still holds unless flush is set.
        if (m_gatherUntil < 0) m_gatherUntil = now + kGatherSeconds;
        double due = waiting >= kMaxEvents ? m_retryAt : std::max(m_retryAt, m_gatherUntil);
        if (!flush && now < due) return due;
        m_inFlight = true;
    }
    send(totalSeconds);
    // A blocking post() has its answer by now, so the caller may look for the next batch at once;
    // otherwise answered() comes later.
    return m_http.blocking() ? now : kNever;
}

void AnalyticsDelivery::send(double totalSeconds) {
    std::vector<Hit> batch = m_queue.front(kMaxEvents);
    std::vector<std::string> events;
    for (const Hit& h : batch) events.push_back(h.event);
    qe::HttpRequest request;
    request.url = m_target.url;
    request.body = requestBody(m_target.clientId, events);
    request.connectSeconds = std::min(kConnectSeconds, totalSeconds);
    request.totalSeconds = totalSeconds;
    // The batch is remembered by its last number, not its length, because a full queue may drop
    // old hits meanwhile: if 1 and 2 of hits 1 to 5 are gone, removing through 5 takes just 3 to
    // 5.
    uint64_t last = batch.back().seq;
    size_t count = batch.size(), bytes = request.body.size();
    m_http.post(request,
                [this, last, count, bytes](const qe::HttpAnswer& answer) { answered(answer, last, count, bytes); });
}

void AnalyticsDelivery::answered(const qe::HttpAnswer& answer, uint64_t last, size_t count, size_t bytes) {
    double now = m_clock();
    bool taken = answer.status >= 200 && answer.status < 300;
    // A refusal for good: the batch would be refused again. 408 and 429 ask to come back later.
    bool refused = answer.status >= 400 && answer.status < 500 && answer.status != 408 && answer.status != 429;
    // Removed before m_inFlight is cleared, or the next step() could send the same hits again.
    if (taken || refused) {
        m_queue.removeThrough(last);
        m_queue.rewrite();
    }
    std::string logLine;
    qe::LogLevel level = qe::LogLevel::Info;
    {
        std::lock_guard lock(m_mutex);
        m_inFlight = false;
        if (answer.status > 0) {
            ++m_requests;
            m_bytes += bytes;
        }
        if (taken) {
            if (m_failures > 0)
                logLine = "Analytics: " + m_target.host + " takes the hits again, after " + std::to_string(m_failures) +
                          " failed tries";
            else if (!m_deliveredOnce)
                logLine = "Analytics: the first batch reached " + m_target.host;
            m_deliveredOnce = true;
            m_failures = 0;
            m_retryAt = now;
            m_gatherUntil = now;  // what is still waiting has waited long enough
        } else if (refused) {
            level = qe::LogLevel::Warning;
            logLine = "Analytics: " + m_target.host + " refused a batch of " + std::to_string(count) + " hits (HTTP " +
                      std::to_string(answer.status) + "); the batch is dropped";
            m_retryAt = now;
        } else {
            ++m_failures;
            double pause = retryDelay(m_failures, m_random());
            m_retryAt = now + pause;
            // finish() gives up after one failed try: even the shortest retry pause is 1 s, as
            // long as the whole wait at quit.
            if (m_finishing) m_finishFailed = true;
            // Only the first failure in a row is logged, so a long outage gives one warning.
            if (m_failures == 1) {
                level = qe::LogLevel::Warning;
                std::string why = answer.status > 0 ? "HTTP " + std::to_string(answer.status) : answer.error;
                logLine = "Analytics: " + m_target.host + " did not take a batch (" + why +
                          "); the hits are kept and sent again later";
            }
        }
    }
    if (!logLine.empty() && m_log) m_log->write(level, logLine);
    m_changed.notify_all();
}

bool AnalyticsDelivery::inFlight() const {
    std::lock_guard lock(m_mutex);
    return m_inFlight;
}

int AnalyticsDelivery::failures() const {
    std::lock_guard lock(m_mutex);
    return m_failures;
}

double AnalyticsDelivery::retryAt() const {
    std::lock_guard lock(m_mutex);
    return m_retryAt;
}

uint64_t AnalyticsDelivery::requests() const {
    std::lock_guard lock(m_mutex);
    return m_requests;
}

uint64_t AnalyticsDelivery::bytesSent() const {
    std::lock_guard lock(m_mutex);
    return m_bytes;
}

void AnalyticsDelivery::startWorker() {
    if (m_worker.joinable() || !m_http.blocking()) return;
    m_worker = std::thread([this] { run(); });
}

void AnalyticsDelivery::run() {
    std::unique_lock lock(m_mutex);
    while (!m_stopping) {
        // Cleared before step(), so that a wake() during it is noticed afterwards and not slept
        // through. The lock is released because step() takes it itself.
        m_woken = false;
        lock.unlock();
        double next = step();
        lock.lock();
        if (m_stopping || m_woken) continue;
        if (next == kNever) {
            m_changed.wait(lock, [this] { return m_woken || m_stopping; });
        } else {
            double wait = next - m_clock();
            if (wait > 0)
                m_changed.wait_for(lock, std::chrono::duration<double>(wait), [this] { return m_woken || m_stopping; });
        }
    }
}

void AnalyticsDelivery::wake() {
    {
        std::lock_guard lock(m_mutex);
        m_woken = true;
    }
    m_changed.notify_all();
}

void AnalyticsDelivery::flushSoon() {
    {
        std::lock_guard lock(m_mutex);
        m_flushWanted = true;
        m_woken = true;
    }
    m_changed.notify_all();
}

// Lets the worker flush until the queue is empty, a try fails or the time is up, then stops it.
// With 1 second the wait is at most 0.95 s; with 0 it ends at once. Without a worker nothing
// happens.
void AnalyticsDelivery::finish(double seconds) {
    if (!m_worker.joinable()) return;
    // Cutting a request short and joining the worker take a few milliseconds of the time given.
    constexpr double kCutSeconds = 0.05;
    auto deadline =
        std::chrono::steady_clock::now() + std::chrono::duration<double>(std::max(0.0, seconds - kCutSeconds));
    {
        std::unique_lock lock(m_mutex);
        m_finishing = true;
        m_finishDeadline = m_clock() + std::max(0.0, seconds - kCutSeconds);
        m_woken = true;
        m_changed.notify_all();
        m_changed.wait_until(lock, deadline, [this] { return m_finishFailed || (!m_inFlight && m_queue.size() == 0); });
        m_stopping = true;
    }
    m_http.cancel();  // a request that hangs ends now
    m_changed.notify_all();
    m_worker.join();
    m_http.resume();
}

// With 60 hits and 4 batches allowed it sends 25, 25 and 10, finds nothing for the fourth and
// returns 60.
size_t AnalyticsDelivery::sendByBeacon(size_t batches) {
    size_t sent = 0;
    for (size_t b = 0; b < batches; ++b) {
        {
            std::lock_guard lock(m_mutex);
            if (m_inFlight) break;  // that one goes on by itself (keepalive); the rest waits for the next visit
        }
        std::vector<Hit> batch = m_queue.front(kMaxEvents);
        if (batch.empty()) break;
        std::vector<std::string> events;
        for (const Hit& h : batch) events.push_back(h.event);
        qe::HttpRequest request;
        request.url = m_target.url;
        request.body = requestBody(m_target.clientId, events);
        if (!m_http.beacon(request)) break;
        // No answer is awaited for a beacon, so its hits leave the queue once it is accepted;
        // those of a refused one stay.
        m_queue.removeThrough(batch.back().seq);
        {
            std::lock_guard lock(m_mutex);
            ++m_requests;
            m_bytes += request.body.size();
        }
        sent += batch.size();
    }
    if (sent) m_queue.rewrite();
    return sent;
}

}  // namespace analytics
