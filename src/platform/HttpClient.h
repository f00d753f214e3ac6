#pragma once
// Sending a request to a web service: a POST of a body to an address, answered with a status (or
// no answer at all). On the desktop through libcurl (TLS verified, bounded times, no redirect
// followed), loaded at the first request; in a browser through the page's Fetch API (keepalive) and, for a page that is
// going away, navigator.sendBeacon.
#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace qe {

struct HttpRequest {
    std::string url;
    std::string body;
    std::string contentType = "application/json";
    double connectSeconds = 5;  // to reach the host
    double totalSeconds = 10;   // for the whole exchange
};

struct HttpAnswer {
    int status = 0;     // the HTTP status; 0 when nothing answered (no network, refused, timed out)
    std::string body;   // what came back (bounded)
    std::string error;  // why nothing answered
};

class HttpClient {
public:
    virtual ~HttpClient() = default;
    // Starts a POST; `done` is called once with its answer. A blocking client (the desktop's) calls
    // it before post() returns, so call it off the game's thread; the browser's returns at once and
    // calls it later from the page's event loop.
    virtual void post(const HttpRequest& request, std::function<void(const HttpAnswer&)> done) = 0;
    virtual bool blocking() const = 0;
    // Ends the requests under way as soon as it can (they end with no answer) and every later one
    // at once, until resume(). Safe from any thread.
    virtual void cancel() {}
    virtual void resume() {}
    // Hands the request to the browser to send even while the page goes away; nothing comes back.
    // False where there is no such way or the browser refused it.
    virtual bool beacon(const HttpRequest& /*request*/) { return false; }
};

// The client of this platform.
std::unique_ptr<HttpClient> makeHttpClient();
#ifndef __EMSCRIPTEN__
class LibraryLoader;
// The desktop's client, finding libcurl through `libraries` at its first request. Without the
// library, or with one that lacks a function it calls, every request ends with no answer and the
// reason in its error.
std::unique_ptr<HttpClient> makeHttpClient(LibraryLoader& libraries);
#endif

// Parts of an address: "https://host:port/path?query" gives "https", "host", "host:port".
struct UrlParts {
    std::string scheme;
    std::string host;       // lower case, without the port and without IPv6 brackets
    std::string authority;  // host[:port] as written
};
bool splitUrl(std::string_view url, UrlParts& out);
// A host name or literal address of this machine itself: localhost, 127.0.0.0/8, ::1.
bool isLoopbackHost(std::string_view host);

// Calls `then` when the page is about to be hidden or left (in a browser, synchronously from the
// page's event, while the page can still send); on the desktop never. One callback: a later call
// replaces it, an empty one removes it.
void whenPageHides(std::function<void()> then);

}  // namespace qe
