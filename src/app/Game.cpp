// The game's part of the application: every component type that layouts may name, and the static
// state that a new run must find as a new process would.
#include "app/DemoController.h"
#include "app/GameHooks.h"
#include "core/CoreTypes.h"
#include "core/GameNavigationController.h"
#include "engine/Reflect.h"
#include "screens/ScreenTypes.h"
#include "services/AnalyticsClient.h"
#include "services/ServiceTypes.h"
#include "tools/ToolTypes.h"

namespace app {

void registerGame(GameHooks& hooks) {
    hooks.registerTypes.push_back([](qe::TypeRegistry& r) { r.add<DemoController>("DemoController"); });
    hooks.registerTypes.push_back([](qe::TypeRegistry& r) {
        registerCoreTypes(r);
        registerServiceTypes(r);
        registerScreenTypes(r);
        registerToolTypes(r);
    });
    hooks.upcomingScreens = [](std::vector<qe::WarmTree>& out) {
        out.clear();
        if (GameNavigationController* nav = GameNavigationController::Instance()) nav->UpcomingScreens(out);
    };
    hooks.background.push_back([](bool background) {
        if (background) AnalyticsClient::appInBackground();
    });
    hooks.resetStatics.push_back([] {
        resetCoreStatics();
        resetServiceStatics();
        resetScreenStatics();
    });
}

}  // namespace app
