/*
 * Turns a layout's configuration object into a function that fills an AdNetworkConfiguration. The
 * JSON is read once, giving one small setter per key, and the returned function runs them on each
 * instance it is given. Keys left out produce no setter, so those members keep their values; an
 * empty object changes nothing.
 */
#include "services/AdNetworkConfiguration.h"

#include <nlohmann/json.hpp>

std::function<void(AdNetworkConfiguration&, qe::InstanceContext&)> qe::FieldCodec<AdNetworkConfiguration>::compile(
    const nlohmann::json& v, CompileContext& ctx) {
    if (!v.is_object()) ctx.fail("expected an object with showAdAt, adCategory, adType and adPriority");
    std::vector<std::function<void(AdNetworkConfiguration&, InstanceContext&)>> parts;
    for (auto it = v.begin(); it != v.end(); ++it) {
        // A context for this key, so that a failure is reported against the field and not the
        // whole object.
        CompileContext c = ctx.at(it.key());
        if (it.key() == "showAdAt") {
            auto set = FieldCodec<eAdsLoop>::compile(it.value(), c);
            // The setter is captured by value because it has to outlive this loop.
            parts.push_back([set](AdNetworkConfiguration& m, InstanceContext& i) { set(m.showAdAt, i); });
        } else if (it.key() == "adCategory") {
            auto set = FieldCodec<eAdsCategory>::compile(it.value(), c);
            parts.push_back([set](AdNetworkConfiguration& m, InstanceContext& i) { set(m.adCategory, i); });
        } else if (it.key() == "adType") {
            auto set = FieldCodec<eAdsType>::compile(it.value(), c);
            parts.push_back([set](AdNetworkConfiguration& m, InstanceContext& i) { set(m.adType, i); });
        } else if (it.key() == "adPriority") {
            auto set = FieldCodec<int32_t>::compile(it.value(), c);
            parts.push_back([set](AdNetworkConfiguration& m, InstanceContext& i) { set(m.adPriority, i); });
        } else {
            c.fail("unknown configuration field '" + it.key() + "'");
        }
    }
    return [parts](AdNetworkConfiguration& m, InstanceContext& inst) {
        for (auto& p : parts) p(m, inst);
    };
}
