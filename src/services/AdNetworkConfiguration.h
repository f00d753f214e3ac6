#pragma once
// One ad adapter's configuration, filled in the layout as an object:
//   "configuration": { "showAdAt": "GAMEOVER", "adCategory": "MONETIZATION",
//                      "adType": "INTERSTITIAL", "adPriority": 1 }
// The two flags are run-time state kept by the ad manager, not layout values.
#include <cstdint>
#include <string>

#include "engine/Layout.h"
#include "services/AdEnums.h"

class AdNetworkConfiguration {
public:
    eAdsLoop showAdAt = eAdsLoop::DEFAULT;
    eAdsCategory adCategory = eAdsCategory::MONETIZATION;
    eAdsType adType = eAdsType::BANNER;
    int32_t adPriority = 0;

    // An interstitial of this adapter has loaded and not been shown yet.
    bool AdReady() const { return adReady; }
    void SetAdReady(bool ready) { adReady = ready; }
    // This adapter's banner failed to load.
    bool AdFailedToLoad() const { return adFailedToLoad; }
    void SetAdFailedToLoad(bool failed) { adFailedToLoad = failed; }

private:
    bool adReady = false;
    bool adFailedToLoad = false;
};

template <>
struct qe::FieldCodec<AdNetworkConfiguration> {
    static std::function<void(AdNetworkConfiguration&, InstanceContext&)> compile(const nlohmann::json& v,
                                                                                  CompileContext& ctx);
};
