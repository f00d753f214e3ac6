/*
 * Asks SDL about the system, its languages and the program's folder, and copies the answers into
 * C++ types, so that what SDL allocated is freed before returning.
 */
#include "platform/Device.h"

#include <SDL.h>

namespace qe {

std::string platformName() {
    return SDL_GetPlatform();
}

bool runsOnMobile() {
    const std::string name = platformName();
    return name == "Android" || name == "iOS";
}

std::vector<std::string> preferredLocales() {
    std::vector<std::string> out;
    if (SDL_Locale* list = SDL_GetPreferredLocales()) {
        // The list ends at an entry without a language. "en" with "GB" gives "en-GB", without a
        // country just "en".
        for (SDL_Locale* l = list; l->language; ++l)
            out.push_back(std::string(l->language) + (l->country ? std::string("-") + l->country : std::string()));
        SDL_free(list);
    }
    return out;
}

std::filesystem::path programFolder() {
    std::filesystem::path folder;
    if (char* base = SDL_GetBasePath()) {
        folder = base;
        SDL_free(base);
    }
    return folder;
}

}  // namespace qe
