#pragma once
// The consent popup, the first panel of every run. With consent from an earlier run it switches
// analytics on and passes straight on to the main menu; otherwise the card grows into view and
// waits until the player agrees (there is no way past it without agreeing).
#include "core/BasePanel.h"

namespace qe {
class Object;
}

class GDPRConsent : public BasePanel {
public:
    qe::Object* tick = nullptr;            // check mark, hidden until the player agrees
    qe::Object* panelContainer = nullptr;  // the popup's body; its scale animation brings it into view

    static void describe(qe::TypeBuilder<GDPRConsent>& t);
    std::string_view typeName() const override { return "GDPRConsent"; }
    void start() override;

    // The agree control passes itself.
    void OnAgree(qe::Object* pressed);

private:
    void Agree(qe::Object* pressed);
    qe::Task OnResumeGame();
};
