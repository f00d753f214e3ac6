/*
 * Keeps the score field and its stored copy in step: start() loads or first stores it, and later
 * changes go through the field to storage.
 */
#include "core/Player.h"

#include "engine/World.h"
#include "platform/Prefs.h"

namespace {
// Null without a world or preferences; callers then skip storage.
qe::Prefs* prefsOf(const qe::Component& c) {
    qe::World* w = c.world();
    return w ? w->services().prefs : nullptr;
}
}  // namespace

void Player::start() {
    qe::Prefs* prefs = prefsOf(*this);
    if (!prefs) return;
    if (prefs->getString(IS_PLAYER_SCORE_SET) != "True") {
        SavePlayerScore();
        // Marked only after the score is saved, so an interrupted first run repeats.
        prefs->setString(IS_PLAYER_SCORE_SET, "True");
        prefs->save();
    } else {
        score = prefs->getInt(PLAYER_SCORE, 0);
    }
}

int32_t Player::GetPlayerScore() const {
    qe::Prefs* prefs = prefsOf(*this);
    return prefs ? prefs->getInt(PLAYER_SCORE, 0) : 0;
}

void Player::SetPlayerScore(int32_t value) {
    score = value;
    SavePlayerScore();
}

void Player::UpdatePlayerScore(int32_t delta) {
    // Needs start() first: with 40 stored but the field still 0, a delta of 5 would store 5.
    score += delta;
    SavePlayerScore();
}

void Player::SavePlayerScore() {
    qe::Prefs* prefs = prefsOf(*this);
    if (!prefs) return;
    prefs->setInt(PLAYER_SCORE, score);
    prefs->save();
}
