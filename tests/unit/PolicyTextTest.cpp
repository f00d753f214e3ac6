// The privacy policy tells a grown-up how to take the consent back in the grown-ups' corner: by
// the row's name as the corner writes it, and by the colour its control really has on screen.
#include <SDL.h>
#include <gtest/gtest.h>

#include <array>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "HeadlessWorld.h"
#include "app/GameHooks.h"
#include "app/Run.h"
#include "engine/Label.h"
#include "engine/Layout.h"
#include "engine/Object.h"
#include "engine/PictureWidget.h"
#include "engine/Strings.h"
#include "platform/AssetLoader.h"

namespace {

// The colours a picture can be called by, by hue (degrees; red wraps round 0).
struct Hue {
    const char* colour;
    float from, to;
};
constexpr std::array<Hue, 7> kHues{{{"red", 345, 360},
                                    {"red", 0, 15},
                                    {"orange", 15, 40},
                                    {"yellow", 40, 70},
                                    {"green", 70, 170},
                                    {"blue", 170, 255},
                                    {"purple", 255, 345}}};

// How each language starts the words for those colours (every form of the adjective begins so).
const std::map<std::string, std::map<std::string, std::vector<std::string>>> kColourWords = {
    {"en",
     {{"red", {"red"}},
      {"orange", {"orange"}},
      {"yellow", {"yellow"}},
      {"green", {"green"}},
      {"blue", {"blue"}},
      {"purple", {"purple", "violet"}}}},
    {"de",
     {{"red", {"rot"}},
      {"orange", {"orange"}},
      {"yellow", {"gelb"}},
      {"green", {"grün"}},
      {"blue", {"blau"}},
      {"purple", {"lila", "violett"}}}},
    {"fr",
     {{"red", {"rouge"}},
      {"orange", {"orange"}},
      {"yellow", {"jaune"}},
      {"green", {"vert"}},
      {"blue", {"bleu"}},
      {"purple", {"violet"}}}},
    {"es",
     {{"red", {"roj"}},
      {"orange", {"naranja"}},
      {"yellow", {"amarill"}},
      {"green", {"verde"}},
      {"blue", {"azul"}},
      {"purple", {"morad", "violeta"}}}},
    {"it",
     {{"red", {"ross"}},
      {"orange", {"arancion"}},
      {"yellow", {"giall"}},
      {"green", {"verd"}},
      {"blue", {"blu", "azzurr"}},
      {"purple", {"viola"}}}},
    {"pt-BR",
     {{"red", {"vermelh"}},
      {"orange", {"laranja"}},
      {"yellow", {"amarel"}},
      {"green", {"verde"}},
      {"blue", {"azul"}},
      {"purple", {"rox"}}}},
    {"pl",
     {{"red", {"czerwon"}},
      {"orange", {"pomarańcz"}},
      {"yellow", {"żółt"}},
      {"green", {"zielon"}},
      {"blue", {"niebiesk"}},
      {"purple", {"fiolet"}}}},
};

// The colour a grown-up would call a picture: the hue most of its bright, coloured pixels share
// (white, black and the dark outlines are no colour).
std::string colourOf(const qe::Picture& picture) {
    SDL_Surface* s = picture.rasterise(picture.width(), picture.height());
    if (!s) return "";
    std::map<std::string, int> votes;
    for (int y = 0; y < s->h; ++y) {
        const auto* row = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(s->pixels) + y * s->pitch);
        for (int x = 0; x < s->w; ++x) {
            Uint8 r, g, b, a;
            SDL_GetRGBA(row[x], s->format, &r, &g, &b, &a);
            const float hi = std::max({r, g, b}) / 255.0f, lo = std::min({r, g, b}) / 255.0f;
            if (a < 200 || hi < 0.4f || hi - lo < 0.3f * hi) continue;
            const float d = hi - lo, rf = r / 255.0f, gf = g / 255.0f, bf = b / 255.0f;
            float hue = hi == rf   ? 60 * std::fmod((gf - bf) / d + 6, 6.0f)
                        : hi == gf ? 60 * ((bf - rf) / d + 2)
                                   : 60 * ((rf - gf) / d + 4);
            for (const Hue& h : kHues)
                if (hue >= h.from && hue < h.to) ++votes[h.colour];
        }
    }
    SDL_FreeSurface(s);
    std::string best;
    for (auto& [colour, n] : votes)
        if (best.empty() || n > votes[best]) best = colour;
    return best;
}

// The clause of a text (between . ; ? ! and bullets) that holds `part`; "" when none does.
std::string clauseWith(const std::string& text, const std::string& part) {
    const size_t at = text.find(part);
    if (at == std::string::npos) return "";
    const std::string ends = ".;?!";
    auto isEnd = [&](size_t i) { return ends.find(text[i]) != std::string::npos || text.compare(i, 3, "•") == 0; };
    size_t from = at, to = at + part.size();
    while (from > 0 && !isEnd(from - 1)) --from;
    while (to < text.size() && !isEnd(to)) ++to;
    return text.substr(from, to - from);
}

// The colours a clause names, by the words of its language (a word that starts with one).
std::set<std::string> coloursNamed(const std::string& clause, const std::string& language) {
    std::set<std::string> out;
    for (auto& [colour, stems] : kColourWords.at(language))
        for (const std::string& stem : stems)
            for (size_t at = clause.find(stem); at != std::string::npos; at = clause.find(stem, at + 1))
                if (at == 0 || !std::isalpha(static_cast<unsigned char>(clause[at - 1]))) out.insert(colour);
    return out;
}

// The object of that name in a tree, wherever it is.
qe::Object* named(qe::Object& root, const std::string& name) {
    if (root.name() == name) return &root;
    for (auto& child : root.children())
        if (qe::Object* found = named(*child, name)) return found;
    return nullptr;
}

class PolicyText : public testkit::HeadlessRun {
protected:
    void SetUp() override {
        testkit::HeadlessRun::SetUp();
        run = std::make_unique<app::Run>(options, hooks, QUILTORA_DATA_DIR, prefsDir);
        std::string error;
        ASSERT_TRUE(run->start(error)) << error;
    }
    void TearDown() override {
        run.reset();
        testkit::HeadlessRun::TearDown();
    }

    std::unique_ptr<app::Run> run;
};

TEST_F(PolicyText, NamesTheCornersConsentControlByItsRowAndItsColourInEveryLanguage) {
    // The corner's consent control, the picture it shows and the name of its row.
    qe::Object* corner = run->world().services().layouts->prototype("GrownUpsCorner");
    ASSERT_NE(corner, nullptr);
    qe::Object* control = named(*corner, "ConsentButton");
    ASSERT_TRUE(control && control->parent());
    auto* picture = control->get<qe::PictureWidget>();
    ASSERT_TRUE(picture && picture->picture);
    const std::string colour = colourOf(*picture->picture);
    ASSERT_FALSE(colour.empty()) << picture->picture->path();
    std::string rowKey;
    for (auto& sibling : control->parent()->children())
        if (auto* label = sibling->get<qe::Label>(); label && !label->key.empty()) rowKey = label->key;
    ASSERT_FALSE(rowKey.empty()) << "the consent control's row has no name";

    qe::Strings& strings = run->strings();
    for (const std::string& code : strings.languages()) {
        ASSERT_TRUE(strings.setLanguage(code));
        ASSERT_TRUE(kColourWords.count(code)) << "no colour words for " << code;
        const std::string policy = strings.get("policy.text"), row = strings.get(rowKey);
        const std::string clause = clauseWith(policy, row);
        ASSERT_FALSE(clause.empty()) << code << ": the policy does not name the corner's row \"" << row << "\"";
        EXPECT_EQ(coloursNamed(clause, code), std::set<std::string>{colour})
            << code << ": \"" << clause << "\" should name the " << colour << " of " << picture->picture->path();
    }
}

}  // namespace
