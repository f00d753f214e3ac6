#include "core/ScreenGraph.h"

#include <algorithm>
#include <initializer_list>

namespace screengraph {

namespace {

using S = GameState;
using K = MoveKind;

constexpr ScreenMove push(S from, std::string_view control, S to, int weight) {
    return {from, control, K::Push, to, false, weight};
}
constexpr ScreenMove back(S from, std::string_view control, int weight) {
    return {from, control, K::Back, from, false, weight};
}
constexpr ScreenMove backTo(S from, std::string_view control, S to, int weight) {
    return {from, control, K::BackTo, to, false, weight};
}
constexpr ScreenMove replace(S from, std::string_view control, S to, int weight) {
    return {from, control, K::Replace, to, false, weight};
}
// A move a grown-up answers for first.
constexpr ScreenMove checked(ScreenMove move) {
    move.checked = true;
    return move;
}
// A way out of the game, always past the grown-ups' check.
constexpr ScreenMove out(S from, std::string_view control, int weight) {
    return {from, control, K::Out, from, true, weight};
}

// Screen by screen, the likeliest move of each screen first.
std::vector<ScreenMove> declare() {
    std::vector<ScreenMove> moves;
    auto screen = [&moves](std::initializer_list<ScreenMove> its) { moves.insert(moves.end(), its); };
    // A play screen also has the settings menu that unfolds on it: home, and the consent's
    // withdrawal (a grown-up decides it). Its refresh starts the screen over and brings no other state.
    auto playScreen = [&screen](std::initializer_list<ScreenMove> its) {
        screen(its);
        const S from = its.begin()->from;
        screen({backTo(from, "Settings/HomeButton", S::MainMenu, 1),
                checked(push(from, "Settings/PrivacyButton", S::GDPRConsentWithdrawalPopup, 1))});
    };

    // The consent popup: given in an earlier run it moves on at once; agreeing moves on after a
    // second (after a withdrawal only with a grown-up's answer).
    screen({push(S::GDPRConsentPopup, "", S::MainMenu, 1), push(S::GDPRConsentPopup, "AgreeButton", S::MainMenu, 10),
            checked(push(S::GDPRConsentPopup, "AgreeButton", S::MainMenu, 2))});

    screen({push(S::MainMenu, "PlayButton", S::SelectionScene, 62),
            checked(push(S::MainMenu, "GrownUpsButton", S::GrownUpsCorner, 15)),
            push(S::MainMenu, "WardrobeButton", S::WardrobePanel, 13),
            push(S::MainMenu, "FeedbackButton", S::RateUsPanel, 4),
            push(S::MainMenu, "PrivacyButton", S::PrivacyPolicyPanel, 3), out(S::MainMenu, "MoreGamesButton", 3)});

    // The section's next: the pattern book for the girl's or the boy's section, the repair screen
    // for the mending one.
    playScreen({push(S::SelectionScene, "NextButton", S::DressSelectionPanel, 7),
                push(S::SelectionScene, "NextButton", S::RepairPanel, 3)});

    // A garment picked in the book, or its next.
    playScreen({push(S::DressSelectionPanel, "Garments/1", S::ColorSelectionPanel, 2),
                push(S::DressSelectionPanel, "Garments/2", S::ColorSelectionPanel, 2),
                push(S::DressSelectionPanel, "Garments/3", S::ColorSelectionPanel, 2),
                push(S::DressSelectionPanel, "Garments/4", S::ColorSelectionPanel, 2),
                push(S::DressSelectionPanel, "Garments/5", S::ColorSelectionPanel, 2),
                push(S::DressSelectionPanel, "NextButton", S::ColorSelectionPanel, 2)});

    playScreen({push(S::ColorSelectionPanel, "NextButton", S::DressCuttingPanel, 10)});

    playScreen({push(S::DressCuttingPanel, "NextButton", S::SewingPanel, 10)});

    // The garment done: the rating popup comes on its own once (while the game is not rated),
    // then the final screen's buttons.
    playScreen({push(S::SewingPanel, "", S::RateUsPanel, 4),
                backTo(S::SewingPanel, "FinalScreen/Buttons/HomeButton", S::MainMenu, 2),
                backTo(S::SewingPanel, "FinalScreen/Buttons/BackButton", S::SelectionScene, 2),
                push(S::SewingPanel, "FinalScreen/Buttons/FeedbackButton", S::RateUsPanel, 1),
                out(S::SewingPanel, "FinalScreen/Buttons/ShareButton", 1)});

    playScreen({push(S::RepairPanel, "", S::RateUsPanel, 4),
                backTo(S::RepairPanel, "FinalScreen/FinalButtons/HomeButton", S::MainMenu, 2),
                backTo(S::RepairPanel, "FinalScreen/FinalButtons/BackButton", S::SelectionScene, 2),
                push(S::RepairPanel, "FinalScreen/FinalButtons/FeedbackButton", S::RateUsPanel, 1),
                out(S::RepairPanel, "FinalScreen/FinalButtons/ShareButton", 1)});

    // The wardrobe: home, or (while it is empty) straight on to play, as from the main menu.
    screen({backTo(S::WardrobePanel, "HomeButton", S::MainMenu, 3),
            replace(S::WardrobePanel, "Empty/PlayButton", S::SelectionScene, 3)});

    // The grown-ups' corner, a popup over the main menu.
    screen({back(S::GrownUpsCorner, "CrossButton", 5),
            push(S::GrownUpsCorner, "PolicyButton", S::PrivacyPolicyPanel, 2),
            push(S::GrownUpsCorner, "ConsentButton", S::GDPRConsentWithdrawalPopup, 1)});

    // The popups: back to the screen beneath, or a way out.
    screen({back(S::GrownUpCheck, "CrossButton", 1)});

    // Rating opens the store and closes the popup.
    screen({back(S::RateUsPanel, "Card/NotNowButton", 10), checked(back(S::RateUsPanel, "Card/RateButton", 5)),
            out(S::RateUsPanel, "Card/MailButton", 3)});

    screen({back(S::PrivacyPolicyPanel, "Card/OkButton", 5), out(S::PrivacyPolicyPanel, "Card/WebButton", 1)});

    // Agreeing to the withdrawal goes back to the consent popup a second later.
    screen({back(S::GDPRConsentWithdrawalPopup, "Card/CrossButton", 7),
            backTo(S::GDPRConsentWithdrawalPopup, "Card/AgreeButton", S::GDPRConsentPopup, 3)});
    return moves;
}

const std::vector<ScreenMove>& table() {
    static const std::vector<ScreenMove> moves = declare();
    return moves;
}

bool endsWith(std::string_view path, std::string_view end) {
    if (end.size() > path.size()) return false;
    if (path.substr(path.size() - end.size()) != end) return false;
    return path.size() == end.size() || path[path.size() - end.size() - 1] == '/';
}

}  // namespace

std::span<const ScreenMove> moves() {
    return table();
}

std::vector<ScreenMove> movesFrom(GameState from) {
    std::vector<ScreenMove> found;
    for (const ScreenMove& m : table())
        if (m.from == from) found.push_back(m);
    return found;
}

GameState landing(const ScreenMove& move, GameState beneath) {
    switch (move.kind) {
        case MoveKind::Push:
        case MoveKind::BackTo:
        case MoveKind::Replace:
            return move.to;
        case MoveKind::Back:
            return beneath;
        case MoveKind::Out:
            break;
    }
    return move.from;
}

bool declared(GameState from, std::string_view control, GameState to, GameState beneath) {
    for (const ScreenMove& m : table()) {
        // A move the screen makes on its own may follow any tap (the last stitch, the last patch).
        if (m.from != from || (!control.empty() && !m.control.empty() && !endsWith(control, m.control))) continue;
        if (m.checked && to == GameState::GrownUpCheck) return true;
        if (m.kind != MoveKind::Out && landing(m, beneath) == to) return true;
    }
    return false;
}

bool pushes(GameState from, GameState to) {
    for (const ScreenMove& m : table()) {
        if (m.from == from && m.checked && to == GameState::GrownUpCheck) return true;
        if (m.from == from && m.kind == MoveKind::Push && m.to == to) return true;
        if (m.kind == MoveKind::Replace && m.to == to && m.from != from && pushes(from, m.from)) return true;
    }
    return false;
}

std::vector<GameState> pastTheCheck(GameState asker, GameState beneath) {
    std::vector<GameState> next;
    for (const ScreenMove& m : table()) {
        if (m.from != asker || !m.checked) continue;
        const GameState state = landing(m, beneath);
        if (std::find(next.begin(), next.end(), state) == next.end()) next.push_back(state);
    }
    return next;
}

}  // namespace screengraph
