// The program's main may start SDL itself.
#include <SDL.h>

int main(int, char**) {
    return SDL_Init(0);
}
