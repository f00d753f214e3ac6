#pragma once
// The screen graph: every move a screen makes to another, declared once. A move starts on a screen
// (its state), is made by one of the screen's controls (or by the screen on its own) and brings
// a new state to the front. The screens' handlers make the moves; the warm-up readies the pictures
// of the screens a move can bring, the monkey takes the moves a player takes, and a test taps
// every control of every screen and holds the result against this table.
#include <span>
#include <string_view>
#include <vector>

#include "core/GameState.h"

enum class MoveKind {
    Push,     // `to` comes in front (over the screen when it is a popup)
    Back,     // back one state: the one beneath comes to the front again
    BackTo,   // back down the stack to `to`
    Replace,  // back one state, then `to` in front instead of the screen
    Out,      // out of the game (a store page, a mail, a share): the screen stays in front
};

struct ScreenMove {
    GameState from;
    // The control that makes the move: the end of its path of object names inside the screen, as a
    // scenario script names it ("NextButton", "Settings/HomeButton"). Empty: the screen makes the
    // move on its own (a finished garment, a consent given in an earlier run).
    std::string_view control;
    MoveKind kind;
    GameState to;  // for Push and BackTo; `from` for Back and Out
    // A grown-ups' check stands before it: the control brings the check to the front, and the
    // move is made once a grown-up has answered.
    bool checked = false;
    // How often a player takes it among the moves of its screen: the warm-up readies the likelier
    // screens first, the monkey takes them as often.
    int weight = 1;
};

namespace screengraph {

// Every declared move, the moves of one screen together.
std::span<const ScreenMove> moves();
// The moves that start on this screen, in the order they are declared.
std::vector<ScreenMove> movesFrom(GameState from);

// The state a move brings to the front when `beneath` lies under its screen (the state a Back
// returns to). A move out of the game, or a checked move while the check stands, brings nothing
// new: `from` stays.
GameState landing(const ScreenMove& move, GameState beneath);

// Whether bringing `to` in front of `from` by `control` ("" for any control) is a declared move,
// with `beneath` under `from`: the move itself, or the grown-ups' check in front of a checked one.
bool declared(GameState from, std::string_view control, GameState to, GameState beneath);

// Whether `to` can lie right above `from` on the navigation stack: a move of `from` pushes it (the
// grown-ups' check included, over a screen with a checked move), or a move of a screen pushed by
// `from` puts it in that screen's place.
bool pushes(GameState from, GameState to);

// The states that come to the front after a grown-up answers the check shown over `asker`, with
// `beneath` under the asker.
std::vector<GameState> pastTheCheck(GameState asker, GameState beneath);

}  // namespace screengraph
