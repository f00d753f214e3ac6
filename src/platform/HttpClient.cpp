/*
 * Sends HTTP POST requests and takes addresses apart. On the desktop CurlClient loads libcurl at
 * the first request, runs the transfer while the caller waits, and calls done before post()
 * returns. In a browser FetchClient hands the request to the page and returns; done runs later,
 * from answered(). Either way the outcome arrives as an HttpAnswer, with an error text when there
 * was no answer.
 */
#include "platform/HttpClient.h"

#include <algorithm>
#include <atomic>
#include <cctype>
#include <mutex>
#include <type_traits>

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#else
#include <curl/curl.h>

#include "platform/SharedLibrary.h"
#endif

namespace qe {

bool splitUrl(std::string_view url, UrlParts& out) {
    out = {};
    size_t colon = url.find("://");
    if (colon == std::string_view::npos || colon == 0) return false;
    for (char c : url.substr(0, colon)) out.scheme += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    std::string_view rest = url.substr(colon + 3);
    std::string_view authority = rest.substr(0, rest.find_first_of("/?#"));
    // Credentials in the address would be sent to whoever the address names: none are taken.
    if (authority.empty() || authority.find('@') != std::string_view::npos) return false;
    out.authority = std::string(authority);
    std::string_view host = authority;
    // An IPv6 address stands in brackets because its own colons would be taken for the port's:
    // "[::1]:8080" gives "::1", the form isLoopbackHost() compares with.
    if (host.front() == '[') {
        size_t close = host.find(']');
        if (close == std::string_view::npos) return false;
        host = host.substr(1, close - 1);
    } else if (size_t port = host.rfind(':'); port != std::string_view::npos) {
        host = host.substr(0, port);
    }
    if (host.empty()) return false;
    for (char c : host) out.host += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return true;
}

// Expects the host as splitUrl() leaves it: lower case, without brackets or port.
bool isLoopbackHost(std::string_view host) {
    if (host == "localhost" || host == "::1") return true;
    // 127.x.y.z, written out as four numbers.
    if (host.substr(0, 4) != "127.") return false;
    int parts = 0;
    size_t i = 0;
    // The test is <= so that a dot at the end yields one more, empty part: in "127.0.0.1." i
    // reaches 10, the size, and the name is refused.
    while (i <= host.size()) {
        size_t end = host.find('.', i);
        if (end == std::string_view::npos) end = host.size();
        std::string_view part = host.substr(i, end - i);
        // Emptiness, length and digits are checked before std::stoi, which throws on text that is
        // no number or too large a one.
        if (part.empty() || part.size() > 3 || !std::all_of(part.begin(), part.end(), ::isdigit) ||
            std::stoi(std::string(part)) > 255)
            return false;
        ++parts;
        i = end + 1;
    }
    // A short form such as "127.1" has two parts and does not count as loopback.
    return parts == 4;
}

#ifndef __EMSCRIPTEN__

namespace {

// 65536 bytes; received() drops what comes after them.
constexpr size_t kAnswerLimit = 64 << 10;

// The functions of libcurl the client calls. The library is opened at the first request, not at
// the start: loading it and the two dozen libraries it pulls in (TLS, Kerberos, LDAP, SSH...)
// costs every start several milliseconds, and a run without consent never sends anything.
struct CurlApi {
    decltype(&curl_global_init) global_init = nullptr;
    decltype(&curl_easy_init) easy_init = nullptr;
    decltype(&curl_easy_setopt) easy_setopt = nullptr;
    decltype(&curl_easy_getinfo) easy_getinfo = nullptr;
    decltype(&curl_easy_strerror) easy_strerror = nullptr;
    decltype(&curl_easy_cleanup) easy_cleanup = nullptr;
    decltype(&curl_slist_append) slist_append = nullptr;
    decltype(&curl_slist_free_all) slist_free_all = nullptr;
    decltype(&curl_multi_init) multi_init = nullptr;
    decltype(&curl_multi_add_handle) multi_add_handle = nullptr;
    decltype(&curl_multi_perform) multi_perform = nullptr;
    decltype(&curl_multi_info_read) multi_info_read = nullptr;
    decltype(&curl_multi_poll) multi_poll = nullptr;
    decltype(&curl_multi_remove_handle) multi_remove_handle = nullptr;
    decltype(&curl_multi_cleanup) multi_cleanup = nullptr;
};

// Fills api from the system's libcurl; "" when every function is there, else what is missing.
std::string loadCurl(LibraryLoader& libraries, CurlApi& api) {
    std::string why;
    void* library = libraries.open({"libcurl.so.4", "libcurl.so"}, why);
    if (!library) return "libcurl cannot be loaded (" + why + ")";
    std::string missing;
    // The cast takes its type from the slot, so each pointer keeps the signature of curl's header.
    // Only the first name not found is kept for the message.
    auto bind = [&](auto& slot, const char* name) {
        void* found = libraries.function(library, name);
        slot = reinterpret_cast<std::remove_reference_t<decltype(slot)>>(found);
        if (!found && missing.empty()) missing = name;
    };
    bind(api.global_init, "curl_global_init");
    bind(api.easy_init, "curl_easy_init");
    bind(api.easy_setopt, "curl_easy_setopt");
    bind(api.easy_getinfo, "curl_easy_getinfo");
    bind(api.easy_strerror, "curl_easy_strerror");
    bind(api.easy_cleanup, "curl_easy_cleanup");
    bind(api.slist_append, "curl_slist_append");
    bind(api.slist_free_all, "curl_slist_free_all");
    bind(api.multi_init, "curl_multi_init");
    bind(api.multi_add_handle, "curl_multi_add_handle");
    bind(api.multi_perform, "curl_multi_perform");
    bind(api.multi_info_read, "curl_multi_info_read");
    bind(api.multi_poll, "curl_multi_poll");
    bind(api.multi_remove_handle, "curl_multi_remove_handle");
    bind(api.multi_cleanup, "curl_multi_cleanup");
    if (!missing.empty()) return "the libcurl found has no " + missing;
    // Once for the process, and never cleaned up: the library stays loaded until the end.
    static std::once_flag once;
    std::call_once(once, [&] { api.global_init(CURL_GLOBAL_DEFAULT); });
    return "";
}

class CurlClient : public HttpClient {
public:
    explicit CurlClient(LibraryLoader& libraries) : m_libraries(libraries) {}

    bool blocking() const override { return true; }
    // Holds until resume(): a transfer under way ends at its next look at the flag, and later
    // posts answer "cancelled" at once. Since post() blocks its caller, the call usually comes
    // from another thread, hence the atomic flag.
    void cancel() override { m_cancelled = true; }
    void resume() override { m_cancelled = false; }

    // Each way out calls done once, on the calling thread.
    void post(const HttpRequest& request, std::function<void(const HttpAnswer&)> done) override {
        HttpAnswer answer;
        if (m_cancelled) {
            answer.error = "cancelled";
            done(answer);
            return;
        }
        // Tried once: a library missing now is missing for the rest of the run, and every request
        // ends with no answer, which keeps its hits for a later run.
        std::call_once(m_loadOnce, [this] { m_loadError = loadCurl(m_libraries, m_curl); });
        if (!m_loadError.empty()) {
            answer.error = m_loadError;
            done(answer);
            return;
        }
        const CurlApi& c = m_curl;
        CURL* curl = c.easy_init();
        if (!curl) {
            answer.error = "no HTTP handle";
            done(answer);
            return;
        }
        // libcurl writes its message here during the transfer; if it stays empty, the general text
        // for the code is used below.
        char problem[CURL_ERROR_SIZE] = {};
        curl_slist* headers = c.slist_append(nullptr, ("Content-Type: " + request.contentType).c_str());
        c.easy_setopt(curl, CURLOPT_URL, request.url.c_str());
        c.easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
        c.easy_setopt(curl, CURLOPT_HTTPHEADER, headers);
        // libcurl does not copy the body, so request must stay alive until perform() returns. The
        // explicit size lets the body contain zero bytes.
        c.easy_setopt(curl, CURLOPT_POSTFIELDS, request.body.data());
        c.easy_setopt(curl, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(request.body.size()));
        // The address is where the batch goes and nowhere else: no redirect is followed.
        c.easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 0L);
        c.easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
        c.easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 2L);
        // Without this libcurl may use signals to time out name lookups, which is unsound in a
        // program with several threads.
        c.easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
        // 2.5 seconds become 2500. Less than a millisecond is cut to 0, which libcurl takes as its
        // default, not as no wait.
        c.easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(request.connectSeconds * 1000));
        c.easy_setopt(curl, CURLOPT_TIMEOUT_MS, static_cast<long>(request.totalSeconds * 1000));
        c.easy_setopt(curl, CURLOPT_ERRORBUFFER, problem);
        c.easy_setopt(curl, CURLOPT_USERAGENT, "Quiltora");
        c.easy_setopt(curl, CURLOPT_WRITEFUNCTION, &CurlClient::received);
        c.easy_setopt(curl, CURLOPT_WRITEDATA, &answer.body);
        CURLcode code = perform(curl);
        // An HTTP status such as 404 or 500 is still an answer and sets no error; only a failed
        // transfer does.
        if (code == CURLE_OK) {
            long status = 0;
            c.easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
            answer.status = static_cast<int>(status);
        } else {
            // Part of a body may have come in before the failure.
            answer.body.clear();
            answer.error = problem[0] ? problem : c.easy_strerror(code);
        }
        c.slist_free_all(headers);
        c.easy_cleanup(curl);
        done(answer);
    }

private:
    static size_t received(char* data, size_t size, size_t count, void* user) {
        auto* body = static_cast<std::string*>(user);
        size_t n = size * count;
        // With 65000 bytes held and 1000 arriving, 536 are appended. All 1000 are still reported
        // as taken, since a smaller number would make libcurl abort the transfer.
        body->append(data, std::min(n, kAnswerLimit - std::min(kAnswerLimit, body->size())));
        return n;
    }
    // The transfer, looked at every few milliseconds so that cancel() ends even one that hangs at once.
    CURLcode perform(CURL* curl) {
        const CurlApi& c = m_curl;
        CURLM* multi = c.multi_init();
        if (!multi) return CURLE_OUT_OF_MEMORY;
        c.multi_add_handle(multi, curl);
        // The result when cancel() ends the loop; post() turns it into an error text.
        CURLcode result = CURLE_ABORTED_BY_CALLBACK;
        for (;;) {
            int running = 0;
            if (c.multi_perform(multi, &running) != CURLM_OK) {
                result = CURLE_FAILED_INIT;
                break;
            }
            int left = 0;
            if (CURLMsg* msg = c.multi_info_read(multi, &left); msg && msg->msg == CURLMSG_DONE) {
                result = msg->data.result;
                break;
            }
            // Looked at after the finished message, so a transfer that completes in this round
            // still counts.
            if (m_cancelled) break;
            // Wakes early on socket activity; otherwise the 10 ms bound how long a cancel() goes
            // unnoticed.
            c.multi_poll(multi, nullptr, 0, 10, nullptr);
        }
        // The easy handle outlives this: post() still reads the status from it and then frees it.
        c.multi_remove_handle(multi, curl);
        c.multi_cleanup(multi);
        return result;
    }

    // Held by reference, so the loader must outlive the client.
    LibraryLoader& m_libraries;
    // Guards the filling of m_loadError and m_curl, which are only read afterwards.
    std::once_flag m_loadOnce;
    std::string m_loadError;
    CurlApi m_curl;
    std::atomic<bool> m_cancelled{false};
};

}  // namespace

std::unique_ptr<HttpClient> makeHttpClient(LibraryLoader& libraries) {
    return std::make_unique<CurlClient>(libraries);
}

std::unique_ptr<HttpClient> makeHttpClient() {
    return makeHttpClient(systemLibraries());
}

// There is no page to hide on the desktop, so the function is dropped uncalled.
void whenPageHides(std::function<void()>) {}

#else  // __EMSCRIPTEN__

extern "C" {
// web/quiltora-library.js
void quiltora_http_post(const char* url, const char* body, int size, const char* type, int timeoutMs,
                        void (*done)(void*, int), void* arg);
int quiltora_http_beacon(const char* url, const char* body, int size, const char* type);
void quiltora_when_page_hides(void (*hides)());
}

namespace {

// Kept here because the page takes a plain function pointer with no argument to carry it.
std::function<void()> g_pageHides;

void pageHides() {
    if (g_pageHides) g_pageHides();
}

struct Pending {
    std::function<void(const HttpAnswer&)> done;
};

// status: the HTTP status, 0 no answer, -1 timed out.
void answered(void* arg, int status) {
    // Takes back what post() allocated and frees it on return, so the page may answer each request
    // only once.
    std::unique_ptr<Pending> pending(static_cast<Pending*>(arg));
    HttpAnswer answer;
    // 404 stays 404 without an error; 0 and -1 both become status 0 and differ only in the error
    // text.
    answer.status = status > 0 ? status : 0;
    if (status <= 0) answer.error = status < 0 ? "timed out" : "no answer";
    pending->done(answer);
}

class FetchClient : public HttpClient {
public:
    bool blocking() const override { return false; }
    void post(const HttpRequest& request, std::function<void(const HttpAnswer&)> done) override {
        // The page gets only the total time limit; connectSeconds is not passed on.
        quiltora_http_post(request.url.c_str(), request.body.data(), static_cast<int>(request.body.size()),
                           request.contentType.c_str(), static_cast<int>(request.totalSeconds * 1000), &answered,
                           new Pending{std::move(done)});
    }
    // No done here: the result is all the caller learns.
    bool beacon(const HttpRequest& request) override {
        return quiltora_http_beacon(request.url.c_str(), request.body.data(), static_cast<int>(request.body.size()),
                                    request.contentType.c_str()) != 0;
    }
};

}  // namespace

std::unique_ptr<HttpClient> makeHttpClient() {
    return std::make_unique<FetchClient>();
}

void whenPageHides(std::function<void()> then) {
    // Replaces the function set before, so only the latest one runs; an empty one makes the page
    // get a null pointer.
    g_pageHides = std::move(then);
    quiltora_when_page_hides(g_pageHides ? &pageHides : nullptr);
}

#endif

}  // namespace qe
