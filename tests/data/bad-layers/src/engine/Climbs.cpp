// An engine file that climbs to a service and reaches past the platform to SDL.
#include "engine/Climbs.h"

#include <SDL.h>

#include "platform/Video.h"
#include "services/ShareSheet.h"

void drawSomething(SDL_Surface* surface);
