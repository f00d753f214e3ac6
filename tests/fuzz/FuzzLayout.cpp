// Layout files: any text handed to the layout compiler either compiles or is refused with a
// LayoutError naming the file and the place in it; nothing else may escape, crash or hang. So do the
// layouts its deferred includes name.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "FuzzKit.h"
#include "engine/EngineTypes.h"
#include "engine/Layout.h"

namespace {

struct Fixture {
    fuzzkit::GameData data;
    qe::TypeRegistry registry;
    qe::LayoutLibrary library{registry, data.log, data.dir / "layouts", &data.assets, &data.audio};
    Fixture() { fuzzkit::registerAllTypes(registry); }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
    static Fixture fx;
    try {
        fx.library.loadFromString("Fuzzed", std::string(reinterpret_cast<const char*>(bytes), size));
        // The layouts of its deferred includes, compiled as a placeholder's first switch-on would.
        std::vector<const qe::Object*> todo{fx.library.prototype("Fuzzed")};
        while (!todo.empty()) {
            const qe::Object* o = todo.back();
            todo.pop_back();
            if (o->deferredContent()) try {
                    fx.library.deferredPrototype(*o);
                } catch (const qe::LayoutError&) {
                }
            for (auto& child : o->children()) todo.push_back(child.get());
        }
    } catch (const qe::LayoutError&) {
    }
    return 0;
}
