#pragma once
// The player record: a score kept in the preferences, set up on the first run.
#include <cstdint>

#include "engine/Component.h"
#include "engine/ReflectFwd.h"

class Player : public qe::Component {
public:
    static constexpr const char* PLAYER_SCORE = "PlayerScore";
    static constexpr const char* IS_PLAYER_SCORE_SET = "IsPlayerScoreSet";

    int32_t score = 0;
    int32_t stars = 0;
    int32_t maxStars = 25;

    static void describe(qe::TypeBuilder<Player>& t);
    std::string_view typeName() const override { return "Player"; }
    // First run: the score (0) is saved and marked as set; later runs read it back.
    void start() override;

    // The saved score, not the field.
    int32_t GetPlayerScore() const;
    void SetPlayerScore(int32_t value);
    void UpdatePlayerScore(int32_t delta);
    // Writes the score and puts the preferences on storage at once.
    void SavePlayerScore();
};
