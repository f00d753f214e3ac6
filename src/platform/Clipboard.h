#pragma once
// The text clipboard. Windowed runs use the system clipboard (which needs the video system up);
// headless runs, or a system clipboard that cannot be reached, keep the text here.
#include <string>

namespace qe {

class Clipboard {
public:
    explicit Clipboard(bool headless) : m_headless(headless) {}

    void setText(std::string text);
    // The system clipboard's text when it can be read and is not empty, else the text kept here.
    std::string text() const;

private:
    bool m_headless;
    std::string m_text;
};

}  // namespace qe
