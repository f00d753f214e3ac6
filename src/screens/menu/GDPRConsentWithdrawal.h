#pragma once
// The consent withdrawal popup, pushed by the settings menu's privacy button. Agreeing takes the
// consent back (analytics off, no more ads) and returns to a fresh consent popup a second later;
// the cross closes it and changes nothing.
#include "core/BasePanel.h"

namespace qe {
class Object;
}

class GDPRConsentWithdrawal : public BasePanel {
public:
    qe::Object* tick = nullptr;  // check mark, hidden until the player agrees to the withdrawal

    static void describe(qe::TypeBuilder<GDPRConsentWithdrawal>& t);
    std::string_view typeName() const override { return "GDPRConsentWithdrawal"; }

    void OnAgree();
    void OnCross();

private:
    qe::Task OnResumeGame();
};
