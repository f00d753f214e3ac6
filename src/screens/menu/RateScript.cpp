/*
 * Turns taps on the rate popup into filled stars, a store page or a prepared mail. start() gathers
 * the star objects, and btnStarClicked turns the tapped star's name into a count for Enable. The
 * number of stars only changes the picture: it is neither stored nor sent. Rate and feedback each
 * go through the grown-ups' gate before their private ...Now method opens a link.
 */
#include "screens/menu/RateScript.h"

#include "BuildSettings.h"
#include "core/GameManager.h"
#include "core/GameNavigationController.h"
#include "core/GrownUpGate.h"
#include "engine/Object.h"
#include "engine/PictureWidget.h"
#include "engine/WholeNumber.h"
#include "engine/World.h"
#include "platform/Device.h"
#include "platform/Links.h"
#include "screens/ScreenHelpers.h"
#include "services/Constants.h"
#include "services/GoogleAnalytics.h"

// A phone opens the app market; a desktop has nothing that handles market: links and opens the
// store's web page instead.
RateScript::RateScript()
    : rateUsURL(qe::runsOnMobile() ? "market://details?id=" + Constants::GAME_BUNDLE_ID
                                   : std::string(buildsettings::kStorePage)) {}

// Clears the list first so that a repeated start does not double it. The pointers are borrowed
// from starsRoot, which owns its children.
void RateScript::start() {
    stars.clear();
    if (!starsRoot) {
        logError("no starsRoot to find the stars under");
        return;
    }
    for (const auto& child : starsRoot->children()) stars.push_back(child.get());
}

void RateScript::DisableAll() {
    for (qe::Object* star : stars)
        if (auto* widget = star ? star->get<qe::PictureWidget>() : nullptr) widget->setPicture(emptyStar);
}

// Emptying all stars first lets a lower choice take back a higher one: after 5, Enable(2) leaves
// only the first two filled. A count above the number of stars fills them all; zero or less fills
// none.
void RateScript::Enable(int count) {
    DisableAll();
    for (int index = 0; index < count && index < static_cast<int>(stars.size()); ++index)
        if (auto* widget = stars[size_t(index)] ? stars[size_t(index)]->get<qe::PictureWidget>() : nullptr)
            widget->setPicture(fullStar);
}

void RateScript::btnStarClicked(qe::Object* star) {
    screens::playClick();
    if (!star) return;
    const std::string& name = star->name();
    const std::optional<int> count = qe::wholeNumber(name);
    if (!count) return logError("the star '" + name + "' is not named with a number");
    // The name counts stars while Enable fills by child order, so star "3" fills indexes 0 to 2
    // and must itself be the third child.
    Enable(*count);
}

void RateScript::btnNotNow() {
    screens::playClick();
    GoogleAnalytics::LogEvent(Constants::GA_CATEGORY_FEEDBACK, Constants::GA_ACTION_NOTNOW, "Button Clicked", 0);
    if (auto* nav = screens::navigation(*this)) nav->PopMenu();
}

void RateScript::btnRate() {
    screens::playClick();
    // The store page is a way out of the game: a grown-up opens it.
    GrownUpGate::Ask(*this, WayOut::Rate, [this] { RateNow(); });
}

void RateScript::RateNow() {
    auto* nav = screens::navigation(*this);
    if (!nav) return;
    // The popup closes here; its copy is destroyed only at the end of the frame, so the steps
    // below still run.
    nav->PopMenu();
    // A missing manager costs only the memory of the rating; the store page still opens.
    if (GameManager* manager = Singleton<GameManager>::Instance())
        manager->setGame_Rated(true);
    else
        logError("no game manager to remember the rating");
    if (qe::World* w = world(); w && w->services().links) w->services().links->open(rateUsURL);
}

void RateScript::SendEmail() {
    GrownUpGate::Ask(*this, WayOut::Feedback, [this] { SendEmailNow(); });
}

void RateScript::SendEmailNow() {
    // Subject and body are escaped one by one, before the link is joined, so its own ? and &
    // remain separators.
    const std::string subject = MyEscapeURL("Deficiencies in " + Constants::GAME_NAME);
    const std::string body = MyEscapeURL("Hello! Following is what I think can improve the game " +
                                         Constants::GAME_NAME + "\n\n sent from " + qe::platformName());
    const std::string link =
        std::string("mailto:") + buildsettings::kFeedbackEmail + "?subject=" + subject + "&body=" + body;
    if (qe::World* w = world(); w && w->services().links) w->services().links->open(link);
}

std::string RateScript::MyEscapeURL(const std::string& text) {
    static constexpr char kHex[] = "0123456789abcdef";
    auto keep = [](unsigned char b) {
        return (b >= 'a' && b <= 'z') || (b >= 'A' && b <= 'Z') || (b >= '0' && b <= '9') || b == '-' || b == '.' ||
               b == '_' || b == '(' || b == ')' || b == '*' || b == '~';
    };
    std::string out;
    // Room for the worst case, where each byte becomes three characters.
    out.reserve(text.size() * 3);
    for (char c : text) {  // std::string holds UTF-8 bytes already
        // Where char is signed, bytes from 0x80 up are negative and would give a wrong index into
        // kHex. As unsigned, 0xC3 gives 12 and 3, written %c3.
        const auto b = static_cast<unsigned char>(c);
        if (b == ' ') {
            out += "%20";
        } else if (keep(b)) {
            out += c;
        } else {
            out += '%';
            out += kHex[b >> 4];
            out += kHex[b & 0x0f];
        }
    }
    return out;
}
