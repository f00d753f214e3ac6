/*
 * Opens shared libraries through SDL, trying names in order, and looks up functions in them.
 */
#include "platform/SharedLibrary.h"

#include <SDL.h>

namespace qe {

namespace {

class SystemLibraries : public LibraryLoader {
public:
    // After a success, `why` still holds the reasons of names that failed earlier, so test the
    // pointer, not the text.
    void* open(std::initializer_list<const char*> names, std::string& why) override {
        why.clear();
        for (const char* name : names) {
            if (void* library = SDL_LoadObject(name)) return library;
            if (!why.empty()) why += "; ";
            why += SDL_GetError();
        }
        return nullptr;
    }
    void* function(void* library, const char* name) override { return SDL_LoadFunction(library, name); }
};

}  // namespace

LibraryLoader& systemLibraries() {
    static SystemLibraries loader;
    return loader;
}

}  // namespace qe
