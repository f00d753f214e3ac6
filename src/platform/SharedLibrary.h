#pragma once
// Shared libraries opened while the game runs, at their first use: a start does not pay for
// loading (and relocating) a library, and the dozens it pulls in, that it may never call.
#include <initializer_list>
#include <string>

namespace qe {

class LibraryLoader {
public:
    virtual ~LibraryLoader() = default;
    // The first of names that opens (a versioned name before the bare one); nullptr when none
    // does, with the loader's reason in `why`.
    virtual void* open(std::initializer_list<const char*> names, std::string& why) = 0;
    // A function of an opened library; nullptr when it has none by that name.
    virtual void* function(void* library, const char* name) = 0;
};

// The system's dynamic loader. What it opens stays loaded until the process ends.
LibraryLoader& systemLibraries();

}  // namespace qe
