/*
 * Tells mobile from desktop by comparing SDL's platform name with two exact strings.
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

}  // namespace qe
