#pragma once
// Every way out of the game (a store page, a mail, a web page, a share to another app), the
// grown-ups' corner and the consent decisions (withdrawing it, giving it again) pass through here. With the grown-ups'
// check on (the default build) the gate shows the check popup and keeps the one action that asked; the check runs it
// once a grown-up has answered, or drops it when closed by its cross or the back key. A later way out asks again. With
// the check switched off (a grown-ups' build) the action runs at once.
#include <functional>
#include <memory>

namespace qe {
class Component;
}

enum class WayOut {
    Rate,
    Feedback,
    PrivacyPolicyPage,
    MoreGames,
    AdCallToAction,
    Share,
    GrownUpsCorner,
    ConsentWithdrawal,  // the in-game menu's way to the withdrawal popup
    ConsentAgreement,   // agreeing again on the consent popup after a withdrawal
};

class GrownUpGate {
public:
    // Runs `action` once a grown-up has passed the check. The action is dropped if `asker` is
    // destroyed meanwhile. A request made while the check is up replaces the waiting one.
    static void Ask(const qe::Component& asker, WayOut way, std::function<void()> action);

    // Called by the check: a grown-up answered. Returns the waiting action (empty when there is
    // none or its asker is gone) and forgets it, so it runs only once.
    static std::function<void()> TakePassed();
    // Called by the check when it closes without an answer: the waiting action is dropped.
    static void Dismissed();

    static bool pending() { return bool(s_action); }
    static WayOut pendingWay() { return s_way; }
    // Whether the check is shown at all; the build setting by default, tests may change it.
    static bool required();
    static void setRequired(bool required) { s_required = required ? 1 : 0; }
    static void resetStatics();

private:
    static inline std::function<void()> s_action;
    static inline std::weak_ptr<void> s_askerAlive;
    static inline WayOut s_way = WayOut::Rate;
    static inline int s_required = -1;  // -1: as the build says
};
