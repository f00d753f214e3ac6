#pragma once
// What the game's reports become on the wire: events of the analytics service's Measurement
// Protocol, sent as one JSON request of at most kMaxEvents events. A screen view is a
// "screen_view" event with its "screen_name"; a game event (category, action, label, value) is an
// event named after its category with the parameters "action", "label" and "event_value". Names and
// values are made to follow the protocol's rules (a name: letters, digits and underscores, starting
// with a letter, at most 40 characters, not one the service keeps for itself; a text value at most
// 100 characters).
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace analytics {

inline constexpr size_t kMaxEvents = 25;
inline constexpr size_t kMaxNameLength = 40;
inline constexpr size_t kMaxValueLength = 100;

// A name that follows the rules, made of any text: "GDPR" gives "gdpr", "Game Play" "game_play",
// "HardCoded CP" "hardcoded_cp"; one that does not start with a letter or is kept by the service
// gets "game_" before it.
std::string eventName(std::string_view text);
// Whether the service keeps the event name for itself.
bool reservedEventName(std::string_view name);
// A text value cut to the protocol's length, never inside a character.
std::string paramText(std::string_view text);

// One event, as JSON text.
std::string screenView(const std::string& title);
std::string gameEvent(const std::string& category, const std::string& action, const std::string& label, int64_t value);

// The body of one request: the random id of this consent, no personalised ads, and the events
// (each the JSON text of one event).
std::string requestBody(const std::string& clientId, const std::vector<std::string>& events);

// The address a batch goes to: the endpoint with the measurement id and the API secret.
std::string collectUrl(const std::string& endpoint, const std::string& measurementId, const std::string& apiSecret);

}  // namespace analytics
