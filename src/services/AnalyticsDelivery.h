#pragma once
// Delivery of the hit store to the analytics service: batches of at most 25 hits, sent a moment
// after a hit is made (so that the hits of one screen go together), at once when the app goes to
// the background, and at quit within a bounded wait. A hit leaves the store only once the service
// answered 2xx. No answer, a timeout or a 5xx keeps the batch and tries again after a pause that
// doubles with every failure (with jitter, capped at minutes); a 4xx (but 408 and 429, which ask
// to come back later) drops the batch with one log line.
//
// On the desktop a worker thread of its own sends (the HTTP client blocks there, never the
// game's frames); in a browser the game's frames call step() and the page's fetch answers later.
// The clock and the random numbers of the jitter are given, so that a test drives all of it.
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <limits>
#include <mutex>
#include <string>
#include <thread>

#include "services/AnalyticsQueue.h"

namespace qe {
class HttpClient;
class Log;
struct HttpAnswer;
}  // namespace qe

namespace analytics {

struct DeliveryTarget {
    std::string url;       // the endpoint with the measurement id and API secret (never logged)
    std::string host;      // what the log names
    std::string clientId;  // the random id of this consent
};

class AnalyticsDelivery {
public:
    using Clock = std::function<double()>;   // seconds on a steady clock
    using Random = std::function<double()>;  // uniform in [0, 1)

    static constexpr double kGatherSeconds = 2;
    static constexpr double kFirstRetrySeconds = 2;
    static constexpr double kLongestRetrySeconds = 300;
    static constexpr double kConnectSeconds = 5;
    static constexpr double kRequestSeconds = 10;
    static constexpr double kNever = std::numeric_limits<double>::infinity();

    AnalyticsDelivery(AnalyticsQueue& queue, qe::HttpClient& http, qe::Log* log, DeliveryTarget target, Clock clock,
                      Random random);
    ~AnalyticsDelivery();

    // The pause before the next try after `failures` failed ones in a row: between half and all of
    // kFirstRetrySeconds * 2^(failures - 1), at most kLongestRetrySeconds.
    static double retryDelay(int failures, double random);

    // Sends the next batch when one is due (`flush`: due now, whatever the gathering or the pause).
    // The clock time of the next step it wants (kNever: none until a new hit or an answer).
    double step(bool flush = false);

    bool inFlight() const;
    int failures() const;
    double retryAt() const;
    uint64_t requests() const;   // requests that got an answer of any kind
    uint64_t bytesSent() const;  // their bodies

    // The worker thread (desktop).
    void startWorker();
    void wake();       // a hit was queued
    void flushSoon();  // the app goes to the background
    // Sends what it can within `seconds`, then stops the worker; a request still under way is cut.
    void finish(double seconds);

    // A page going away: what waits goes in up to `batches` beacons, which the browser sends on its
    // own; their hits count as delivered. How many hits went.
    size_t sendByBeacon(size_t batches);

private:
    void send(double totalSeconds);
    void answered(const qe::HttpAnswer& answer, uint64_t last, size_t count, size_t bytes);
    void run();

    AnalyticsQueue& m_queue;
    qe::HttpClient& m_http;
    qe::Log* m_log;
    DeliveryTarget m_target;
    Clock m_clock;
    Random m_random;

    mutable std::mutex m_mutex;
    std::condition_variable m_changed;
    bool m_inFlight = false;
    int m_failures = 0;
    double m_retryAt = 0;
    double m_gatherUntil = -1;  // -1: no hit waits
    bool m_flushWanted = false;
    bool m_finishing = false;
    bool m_finishFailed = false;
    bool m_stopping = false;
    bool m_woken = false;
    bool m_deliveredOnce = false;
    double m_finishDeadline = 0;
    uint64_t m_requests = 0;
    uint64_t m_bytes = 0;
    std::thread m_worker;
};

}  // namespace analytics
