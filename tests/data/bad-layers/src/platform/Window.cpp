// The platform may use SDL.
#include <SDL.h>

SDL_Window* window = nullptr;
