#include "platform/HttpClient.h"

#include <algorithm>
#include <atomic>
#include <cctype>
#include <mutex>

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#else
#include <curl/curl.h>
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

bool isLoopbackHost(std::string_view host) {
    if (host == "localhost" || host == "::1") return true;
    // 127.x.y.z, written out as four numbers.
    if (host.substr(0, 4) != "127.") return false;
    int parts = 0;
    size_t i = 0;
    while (i <= host.size()) {
        size_t end = host.find('.', i);
        if (end == std::string_view::npos) end = host.size();
        std::string_view part = host.substr(i, end - i);
        if (part.empty() || part.size() > 3 || !std::all_of(part.begin(), part.end(), ::isdigit) ||
            std::stoi(std::string(part)) > 255)
            return false;
        ++parts;
        i = end + 1;
    }
    return parts == 4;
}

#ifndef __EMSCRIPTEN__

namespace {

constexpr size_t kAnswerLimit = 64 << 10;

class CurlClient : public HttpClient {
public:
    CurlClient() {
        static std::once_flag once;
        std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
    }

    bool blocking() const override { return true; }
    void cancel() override { m_cancelled = true; }
    void resume() override { m_cancelled = false; }

    void post(const HttpRequest& request, std::function<void(const HttpAnswer&)> done) override {
        HttpAnswer answer;
        if (m_cancelled) {
            answer.error = "cancelled";
            done(answer);
            return;
        }
        CURL* curl = curl_easy_init();
        if (!curl) {
            answer.error = "no HTTP handle";
            done(answer);
            return;
        }
        char problem[CURL_ERROR_SIZE] = {};
        curl_slist* headers = curl_slist_append(nullptr, ("Content-Type: " + request.contentType).c_str());
        curl_easy_setopt(curl, CURLOPT_URL, request.url.c_str());
        curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
        curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);
        curl_easy_setopt(curl, CURLOPT_POSTFIELDS, request.body.data());
        curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(request.body.size()));
        // The address is where the batch goes and nowhere else: no redirect is followed.
        curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 0L);
        curl_easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
        curl_easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 2L);
        curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
        curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(request.connectSeconds * 1000));
        curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, static_cast<long>(request.totalSeconds * 1000));
        curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, problem);
        curl_easy_setopt(curl, CURLOPT_USERAGENT, "Quiltora");
        curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, &CurlClient::received);
        curl_easy_setopt(curl, CURLOPT_WRITEDATA, &answer.body);
        CURLcode code = perform(curl);
        if (code == CURLE_OK) {
            long status = 0;
            curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
            answer.status = static_cast<int>(status);
        } else {
            answer.body.clear();
            answer.error = problem[0] ? problem : curl_easy_strerror(code);
        }
        curl_slist_free_all(headers);
        curl_easy_cleanup(curl);
        done(answer);
    }

private:
    static size_t received(char* data, size_t size, size_t count, void* user) {
        auto* body = static_cast<std::string*>(user);
        size_t n = size * count;
        body->append(data, std::min(n, kAnswerLimit - std::min(kAnswerLimit, body->size())));
        return n;
    }
    // The transfer, looked at every few milliseconds so that cancel() ends even one that hangs at once.
    CURLcode perform(CURL* curl) {
        CURLM* multi = curl_multi_init();
        if (!multi) return CURLE_OUT_OF_MEMORY;
        curl_multi_add_handle(multi, curl);
        CURLcode result = CURLE_ABORTED_BY_CALLBACK;
        for (;;) {
            int running = 0;
            if (curl_multi_perform(multi, &running) != CURLM_OK) {
                result = CURLE_FAILED_INIT;
                break;
            }
            int left = 0;
            if (CURLMsg* msg = curl_multi_info_read(multi, &left); msg && msg->msg == CURLMSG_DONE) {
                result = msg->data.result;
                break;
            }
            if (m_cancelled) break;
            curl_multi_poll(multi, nullptr, 0, 10, nullptr);
        }
        curl_multi_remove_handle(multi, curl);
        curl_multi_cleanup(multi);
        return result;
    }

    std::atomic<bool> m_cancelled{false};
};

}  // namespace

std::unique_ptr<HttpClient> makeHttpClient() {
    return std::make_unique<CurlClient>();
}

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

std::function<void()> g_pageHides;

void pageHides() {
    if (g_pageHides) g_pageHides();
}

struct Pending {
    std::function<void(const HttpAnswer&)> done;
};

// status: the HTTP status, 0 no answer, -1 timed out.
void answered(void* arg, int status) {
    std::unique_ptr<Pending> pending(static_cast<Pending*>(arg));
    HttpAnswer answer;
    answer.status = status > 0 ? status : 0;
    if (status <= 0) answer.error = status < 0 ? "timed out" : "no answer";
    pending->done(answer);
}

class FetchClient : public HttpClient {
public:
    bool blocking() const override { return false; }
    void post(const HttpRequest& request, std::function<void(const HttpAnswer&)> done) override {
        quiltora_http_post(request.url.c_str(), request.body.data(), static_cast<int>(request.body.size()),
                           request.contentType.c_str(), static_cast<int>(request.totalSeconds * 1000), &answered,
                           new Pending{std::move(done)});
    }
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
    g_pageHides = std::move(then);
    quiltora_when_page_hides(g_pageHides ? &pageHides : nullptr);
}

#endif

}  // namespace qe
