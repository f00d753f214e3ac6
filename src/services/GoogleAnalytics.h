#pragma once
// The analytics facade: screens report screen views and events through its two static operations,
// which go to the analytics client component registered by the first facade that woke.
#include <cstdint>
#include <string>

#include "engine/Component.h"
#include "engine/ReflectFwd.h"

class AnalyticsClient;

class GoogleAnalytics : public qe::Component {
public:
    // The client component on the analytics object; set in the layout.
    AnalyticsClient* GAComponent = nullptr;

    // The client every static call goes through (none until a facade has woken).
    static inline AnalyticsClient* googleAnalytics = nullptr;

    static void describe(qe::TypeBuilder<GoogleAnalytics>& t);
    std::string_view typeName() const override { return "GoogleAnalytics"; }
    void awake() override;
    void start() override;
    void onDestroy() override;

    // The registered facade; when none is, the first one in the scene is registered.
    static GoogleAnalytics* instance();

    static void LogScreenView(const std::string& screenName);
    static void LogEvent(const std::string& category, const std::string& action, const std::string& label,
                         int32_t value);

    static void resetStatics();

private:
    static inline GoogleAnalytics* _instance = nullptr;
};
