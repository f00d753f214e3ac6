#pragma once
// The rate-us popup: stars to fill by tapping, Rate (the game's page in the app market, and the
// game counts as rated for good), Not now, and a feedback button that opens a prepared mail.
#include <string>
#include <vector>

#include "core/BasePanel.h"

namespace qe {
class Object;
class Picture;
}  // namespace qe

class RateScript : public BasePanel {
public:
    qe::Picture* emptyStar = nullptr;
    qe::Picture* fullStar = nullptr;
    qe::Object* starsRoot = nullptr;  // its children are the stars "1", "2", ... in order

    RateScript();

    static void describe(qe::TypeBuilder<RateScript>& t);
    std::string_view typeName() const override { return "RateScript"; }
    void start() override;

    void btnStarClicked(qe::Object* star);
    void btnRate();
    void btnNotNow();
    void SendEmail();

    // Shows every star empty.
    void DisableAll();
    // Shows the first `count` stars filled and the rest empty.
    void Enable(int count);
    // Escapes a text for a mail link: UTF-8 bytes, a space as %20, letters, digits and - . _ ( ) * ~
    // as they are, every other byte as % and two lowercase hex digits.
    static std::string MyEscapeURL(const std::string& text);

private:
    // What Rate and the feedback button do once a grown-up has passed the check.
    void RateNow();
    void SendEmailNow();

    std::vector<qe::Object*> stars;
    std::string rateUsURL;
};
