/*
 * Builds what is sent to the analytics service as plain strings, keeping no state and sending
 * nothing itself. screenView and gameEvent each make the JSON text of one event, with names
 * normalised by eventName, values cut by paramText and both quoted by escaped. requestBody later
 * joins such texts into one batch, and collectUrl makes the address it is posted to.
 */
#include "services/MeasurementProtocol.h"

#include <array>
#include <cctype>
#include <nlohmann/json.hpp>

namespace analytics {

namespace {

// Event names the service keeps for its own events.
constexpr std::array<std::string_view, 36> kReservedEvents = {"ad_activeview",
                                                              "ad_click",
                                                              "ad_exposure",
                                                              "ad_impression",
                                                              "ad_query",
                                                              "ad_reward",
                                                              "adunit_exposure",
                                                              "app_background",
                                                              "app_clear_data",
                                                              "app_exception",
                                                              "app_remove",
                                                              "app_store_refund",
                                                              "app_store_subscription_cancel",
                                                              "app_store_subscription_convert",
                                                              "app_store_subscription_renew",
                                                              "app_update",
                                                              "app_upgrade",
                                                              "dynamic_link_app_open",
                                                              "dynamic_link_app_update",
                                                              "dynamic_link_first_open",
                                                              "error",
                                                              "firebase_campaign",
                                                              "firebase_in_app_message_action",
                                                              "firebase_in_app_message_dismiss",
                                                              "firebase_in_app_message_impression",
                                                              "first_open",
                                                              "first_visit",
                                                              "in_app_purchase",
                                                              "notification_dismiss",
                                                              "notification_foreground",
                                                              "notification_open",
                                                              "notification_receive",
                                                              "os_update",
                                                              "session_start",
                                                              "session_start_with_rollout",
                                                              "user_engagement"};

// Returns the text with its surrounding quotes, so callers add none. The replace handler turns
// invalid UTF-8 into the replacement character, where the default one would throw. Line breaks
// come out as \n, which keeps an event's text on one line.
std::string escaped(const std::string& text) {
    return nlohmann::json(text).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

}  // namespace

bool reservedEventName(std::string_view name) {
    for (std::string_view r : kReservedEvents)
        if (r == name) return true;
    // substr clips at the end of a short name, so names shorter than a prefix compare unequal
    // without throwing. The comparison is case-sensitive; eventName passes lower case.
    return name.substr(0, 7) == "google_" || name.substr(0, 3) == "ga_" || name.substr(0, 9) == "firebase_";
}

// Lower-cases ASCII letters and digits and turns each run of anything else into one underscore,
// with none at either end: "Level 3: Done!" gives "level_3_done". Different categories can
// therefore share a name, as "Level Up" and "level-up" do.
std::string eventName(std::string_view text) {
    std::string name;
    for (char c : text) {
        unsigned char u = static_cast<unsigned char>(c);
        // The 0x80 bound keeps out bytes of multi-byte characters, which some locales count as
        // letters.
        if (std::isalnum(u) && u < 0x80)
            name += static_cast<char>(std::tolower(u));
        else if (!name.empty() && name.back() != '_')
            name += '_';
    }
    while (!name.empty() && name.back() == '_') name.pop_back();
    // "3 Stars" becomes "game_3_stars" and "Error", being reserved, "game_error". Text with no
    // usable character gives "game_", which the last trim makes "game".
    if (name.empty() || !std::isalpha(static_cast<unsigned char>(name[0])) || reservedEventName(name))
        name = "game_" + name;
    // Cut after the prefix is added, so the prefix counts towards the limit. The cut may end on an
    // underscore, hence the second trim; it stops at the latest at the first character, which is a
    // letter by now.
    if (name.size() > kMaxNameLength) name.resize(kMaxNameLength);
    while (name.back() == '_') name.pop_back();
    return name;
}

std::string paramText(std::string_view text) {
    // Counted in characters, as the service counts them.
    size_t chars = 0, i = 0;
    for (; i < text.size(); ++i) {
        // UTF-8 continuation bytes (10xxxxxx) are passed over uncounted, so "é", two bytes, counts
        // once. The loop can break only on a byte that starts a character, and the cut never
        // splits one. Shorter text runs to its end and is returned whole.
        if ((static_cast<unsigned char>(text[i]) & 0xC0) == 0x80) continue;
        if (chars == kMaxValueLength) break;
        ++chars;
    }
    return std::string(text.substr(0, i));
}

std::string screenView(const std::string& title) {
    return "{\"name\":\"screen_view\",\"params\":{\"screen_name\":" + escaped(paramText(title)) + "}}";
}

// The category becomes the event's name, while action and label keep their case and spaces.
// "Shop", "Buy", "Hat", 2 gives
// {"name":"shop","params":{"action":"Buy","label":"Hat","event_value":2}}, the value being a bare
// number.
std::string gameEvent(const std::string& category, const std::string& action, const std::string& label, int64_t value) {
    return "{\"name\":" + escaped(eventName(category)) + ",\"params\":{\"action\":" + escaped(paramText(action)) +
           ",\"label\":" + escaped(paramText(label)) + ",\"event_value\":" + std::to_string(value) + "}}";
}

// The events go in as they are, so each must already be a complete JSON object, as screenView and
// gameEvent return. An empty list still gives a valid body with an empty array; the number of
// events is left to the caller.
std::string requestBody(const std::string& clientId, const std::vector<std::string>& events) {
    std::string body = "{\"client_id\":" + escaped(clientId) + ",\"non_personalized_ads\":true,\"events\":[";
    for (size_t i = 0; i < events.size(); ++i) {
        if (i) body += ',';
        body += events[i];
    }
    return body + "]}";
}

std::string collectUrl(const std::string& endpoint, const std::string& measurementId, const std::string& apiSecret) {
    // Percent-encodes every byte outside the unreserved set, so a space becomes %20 and an & in a
    // value, as %26, cannot start a new parameter. The bytes are read as unsigned so that both hex
    // indexes stay within 0 to 15.
    auto component = [](const std::string& text) {
        static const char* hex = "0123456789ABCDEF";
        std::string out;
        for (unsigned char c : text) {
            if (std::isalnum(c) || c == '-' || c == '_' || c == '.' || c == '~')
                out += static_cast<char>(c);
            else {
                out += '%';
                out += hex[c >> 4];
                out += hex[c & 15];
            }
        }
        return out;
    };
    // An endpoint that already has a query is extended with &, otherwise the query starts here.
    // The endpoint itself is not encoded.
    return endpoint + (endpoint.find('?') == std::string::npos ? "?" : "&") +
           "measurement_id=" + component(measurementId) + "&api_secret=" + component(apiSecret);
}

}  // namespace analytics
