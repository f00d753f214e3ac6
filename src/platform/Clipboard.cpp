/*
 * Keeps each text in m_text before offering it to SDL, so text() can still answer when the system
 * clipboard is out of reach or empty.
 */
#include "platform/Clipboard.h"

#include <SDL.h>

namespace qe {

void Clipboard::setText(std::string text) {
    m_text = std::move(text);
    if (!m_headless && SDL_WasInit(SDL_INIT_VIDEO)) SDL_SetClipboardText(m_text.c_str());
}

std::string Clipboard::text() const {
    if (!m_headless && SDL_WasInit(SDL_INIT_VIDEO)) {
        if (char* s = SDL_GetClipboardText()) {
            std::string system(s);
            SDL_free(s);
            if (!system.empty()) return system;
        }
    }
    return m_text;
}

}  // namespace qe
