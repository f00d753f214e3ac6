#pragma once
// The game as a web page. The browser's animation frames call the window loop's frame function,
// and the page may ask the game what the scenario scripts ask (window.quiltora in web/shell.html):
// an `expect` line, where a control is, how long frames take. Only the web build has a page.
#include <memory>
#include <string>

namespace app {

class WindowLoop;

namespace WebPage {

// Hands the loop to the browser, which calls it once per animation frame until the game quits.
void play(std::unique_ptr<WindowLoop> loop);

// The message also goes on the page, in place of the game.
void showError(const std::string& message);

}  // namespace WebPage

}  // namespace app
