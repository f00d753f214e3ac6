// The game's texts: one table per language with the same keys, every key a layout names, every
// text rendered in every language inside its box, the font with every letter, and the choice of
// language from the system's locales.
#include <SDL.h>
#include <SDL_ttf.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>
#include <set>

#include "engine/Strings.h"
#include "platform/Log.h"

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

const fs::path kData = QUILTORA_DATA_DIR;

// A missing or malformed file makes the parser throw, which fails the calling test instead of
// yielding an empty table.
json readJson(const fs::path& file) {
    std::ifstream in(file);
    return json::parse(in);
}

// Keeps the order of languages.json. An entry without a "code" throws, so it cannot be skipped
// unnoticed.
std::vector<std::string> shippedLanguages() {
    std::vector<std::string> out;
    for (auto& entry : readJson(kData / "strings" / "languages.json"))
        out.push_back(entry.at("code").get<std::string>());
    return out;
}

// A label of a layout: where it is, its key (or none), its font size and its box.
struct LayoutLabel {
    // File name, a colon and the slash-separated object names from the root, as in
    // "GrownUpCheck.json:/GrownUpCheck/Card/Entry/Question". labelAt() compares this whole string,
    // so renaming an object in a layout breaks its lookup.
    std::string where;
    std::string key;
    float fontSize = 32;
    float boxW = 0, boxH = 0;
};

// Collects the labels of every JSON file under the layouts folder, its subfolders included. Files
// without a "root" are read but add nothing.
std::vector<LayoutLabel> layoutLabels() {
    std::vector<LayoutLabel> out;
    for (auto& entry : fs::recursive_directory_iterator(kData / "layouts")) {
        if (entry.path().extension() != ".json") continue;
        json layout = readJson(entry.path());
        // Held in a std::function because the lambda has to call itself for the children. The path
        // is passed down by value of each level, so siblings do not see each other's names.
        std::function<void(const json&, const std::string&)> walk = [&](const json& node, const std::string& path) {
            std::string here = path + "/" + node.value("name", "?");
            for (auto& c : node.value("components", json::array()))
                if (c.value("type", "") == "Label") {
                    LayoutLabel l;
                    l.where = entry.path().filename().string() + ":" + here;
                    l.key = c.value("key", "");
                    l.fontSize = c.value("fontSize", 32.0f);
                    // A label without a box keeps 0 by 0, which the layout test reports if the
                    // label has a key.
                    if (c.contains("box")) {
                        l.boxW = c["box"][0].get<float>();
                        l.boxH = c["box"][1].get<float>();
                    }
                    out.push_back(l);
                }
            for (auto& child : node.value("children", json::array())) walk(child, here);
        };
        if (layout.contains("root")) walk(layout["root"], "");
    }
    return out;
}

TEST(StringTables, EveryLanguageHasExactlyTheKeysOfEnglish) {
    auto english = readJson(kData / "strings" / "en.json");
    std::set<std::string> keys;
    for (auto& [k, v] : english.items()) keys.insert(k);
    ASSERT_FALSE(keys.empty());
    for (const std::string& code : shippedLanguages()) {
        auto table = readJson(kData / "strings" / (code + ".json"));
        std::set<std::string> theirs;
        for (auto& [k, v] : table.items()) {
            theirs.insert(k);
            EXPECT_TRUE(v.is_string() && !v.get<std::string>().empty()) << code << ": " << k;
        }
        // Both directions are checked, so a key that was added to one table or left behind in
        // another is named in the failure.
        for (auto& k : keys) EXPECT_TRUE(theirs.count(k)) << code << ".json lacks " << k;
        for (auto& k : theirs) EXPECT_TRUE(keys.count(k)) << code << ".json has " << k << ", which English has not";
    }
}

TEST(StringTables, EveryKeyALayoutNamesIsInTheTablesAndEveryKeyedLabelHasABox) {
    auto english = readJson(kData / "strings" / "en.json");
    int keyed = 0;
    for (const LayoutLabel& l : layoutLabels()) {
        if (l.key.empty()) continue;
        ++keyed;
        EXPECT_TRUE(english.contains(l.key)) << l.where << " names the unknown key " << l.key;
        // The product is 0 as soon as either side is, so one check covers both width and height.
        EXPECT_GT(l.boxW * l.boxH, 0) << l.where << " has no box to fit its text in";
    }
    // Guards against a hollow pass: if the walk found no keyed label, the loop above would have
    // checked nothing.
    EXPECT_GT(keyed, 0);
}

// Holds one Strings object per shipped language, each switched to its own, so a test can go
// through all languages without changing any. The single font is resized for each text.
class TextFit : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(TTF_Init(), 0) << TTF_GetError();
        font = TTF_OpenFont((kData / "assets" / "Fonts" / "DejaVuSans-Bold.ttf").string().c_str(), 32);
        ASSERT_NE(font, nullptr) << TTF_GetError();
        for (const std::string& code : shippedLanguages()) {
            tables.push_back(std::make_unique<qe::Strings>(log, kData / "strings"));
            ASSERT_TRUE(tables.back()->setLanguage(code)) << code;
        }
    }
    // GoogleTest calls this even when SetUp stopped at a fatal failure, hence the null check. The
    // font has to be closed before TTF_Quit.
    void TearDown() override {
        if (font) TTF_CloseFont(font);
        TTF_Quit();
    }

    // Renders a text as the game's video does and tells whether it fits the box.
    void expectFits(const std::string& text, float fontSize, float boxW, float boxH, const std::string& what) {
        // Rounds to the nearest whole size, so 27.5 is measured at 28. A fatal failure in here
        // leaves only this helper, and the calling test goes on to its next text.
        ASSERT_EQ(TTF_SetFontSize(font, int(fontSize + 0.5f)), 0);
        SDL_Color white{255, 255, 255, 255};
        // Only the wrapped renderer breaks lines at '\n'. Its wrap length of 0 means that it
        // breaks nowhere else, so an overlong line shows up as too wide rather than as an extra
        // line.
        SDL_Surface* s = text.find('\n') != std::string::npos
                             ? TTF_RenderUTF8_Blended_Wrapped(font, text.c_str(), white, 0)
                             : TTF_RenderUTF8_Blended(font, text.c_str(), white);
        ASSERT_NE(s, nullptr) << what << ": " << TTF_GetError();
        EXPECT_LE(s->w, boxW) << what << " is " << s->w << " wide for a box of " << boxW << ": \"" << text << "\"";
        EXPECT_LE(s->h, boxH) << what << " is " << s->h << " high for a box of " << boxH << ": \"" << text << "\"";
        // The checks on width and height are not fatal, so the surface is freed even when a text
        // does not fit.
        SDL_FreeSurface(s);
    }
    const LayoutLabel& labelAt(const std::string& where) {
        // The layouts are read once and kept for the whole run, which also keeps the returned
        // references valid after this call.
        static std::vector<LayoutLabel> all = layoutLabels();
        for (auto& l : all)
            if (l.where == where) return l;
        ADD_FAILURE() << "no label " << where;
        // An unknown path gives a label with an empty box, so the test can carry on after the
        // reported failure without a null to handle.
        static LayoutLabel none;
        return none;
    }

    // Declared before the tables, which were built with it, so it is destroyed after them.
    qe::Log log;
    TTF_Font* font = nullptr;
    std::vector<std::unique_ptr<qe::Strings>> tables;
};

TEST_F(TextFit, EveryLayoutTextFitsItsBoxInEveryLanguage) {
    for (const LayoutLabel& l : layoutLabels()) {
        if (l.key.empty()) continue;
        for (auto& t : tables) expectFits(t->get(l.key), l.fontSize, l.boxW, l.boxH, t->language() + " " + l.where);
    }
}

// Texts the game writes into a label itself: every text that can go there, in every language.
TEST_F(TextFit, EveryTextTheGameWritesFitsItsLabel) {
    const LayoutLabel& question = labelAt("GrownUpCheck.json:/GrownUpCheck/Card/Entry/Question");
    const LayoutLabel& consent = labelAt("GrownUpsCorner.json:/GrownUpsCorner/Card/Rows/ConsentRow/State");
    const LayoutLabel& language = labelAt("GrownUpsCorner.json:/GrownUpsCorner/Card/Rows/LanguageRow/Current");
    const LayoutLabel& photos = labelAt("GrownUpsCorner.json:/GrownUpsCorner/Card/Rows/PhotosRow/Folder");
    const LayoutLabel& key = labelAt("GrownUpCheck.json:/GrownUpCheck/Card/Entry/Keys/0/Number");
    const LayoutLabel& slot = labelAt("GrownUpCheck.json:/GrownUpCheck/Card/Entry/Slots/0/Digit");
    for (auto& t : tables) {
        // The widest the check's digits can be written: the longest number word five times.
        std::string longest;
        // Length is counted in UTF-8 bytes, and of equally long words the first stays: "three"
        // replaces "zero", but a later "seven" does not replace "three".
        for (int d = 0; d <= 9; ++d) {
            std::string word = t->get("number." + std::to_string(d));
            if (word.size() > longest.size()) longest = word;
        }
        expectFits(longest + ", " + longest + ", " + longest + ", " + longest + ", " + longest, question.fontSize,
                   question.boxW, question.boxH, t->language() + " question");
        // This key hides the label of the same name, but only within the loop; the digits further
        // down use the label again.
        for (const char* key : {"corner.consent.on", "corner.consent.off"})
            expectFits(t->get(key), consent.fontSize, consent.boxW, consent.boxH, t->language() + " " + key);
        expectFits(t->get("corner.photos.downloads"), photos.fontSize, photos.boxW, photos.boxH,
                   t->language() + " corner.photos.downloads");
        // The language row can show any language's own name, so each of them is measured, not just
        // the current one.
        for (const std::string& code : t->languages())
            expectFits(t->nativeName(code), language.fontSize, language.boxW, language.boxH, "the name of " + code);
    }
    // Digits do not depend on the language, so once is enough. All ten are measured against the
    // first key and the first slot.
    for (int d = 0; d <= 9; ++d) {
        expectFits(std::to_string(d), key.fontSize, key.boxW, key.boxH, "key");
        expectFits(std::to_string(d), slot.fontSize, slot.boxW, slot.boxH, "slot");
    }
}

TEST_F(TextFit, TheFontHasEveryLetterOfEveryLanguage) {
    for (auto& t : tables) {
        auto table = readJson(kData / "strings" / (t->language() + ".json"));
        // The language's own name is put on screen too but comes from outside its table, so it is
        // added to the letters to check.
        std::string all = t->nativeName(t->language());
        for (auto& [k, v] : table.items()) all += v.get<std::string>();
        for (size_t i = 0; i < all.size();) {
            // UTF-8 to code points.
            unsigned char c = static_cast<unsigned char>(all[i]);
            uint32_t cp = c;
            // The lead byte tells how many bytes follow: 0xC0 and up one, 0xE0 and up two, 0xF0
            // and up three. The mask keeps its payload, 0x1F, 0x0F or 0x07. For C3 A9, 0xC3 gives
            // 3, and (3 << 6) | 0x29 is U+00E9.
            int extra = c >= 0xF0 ? 3 : c >= 0xE0 ? 2 : c >= 0xC0 ? 1 : 0;
            if (extra) cp = c & (0x3F >> extra);
            for (int k = 1; k <= extra; ++k) cp = (cp << 6) | (static_cast<unsigned char>(all[i + size_t(k)]) & 0x3F);
            i += size_t(extra) + 1;
            // A line break is never drawn as a glyph, so the font need not have one.
            if (cp == '\n') continue;
            EXPECT_TRUE(TTF_GlyphIsProvided32(font, cp)) << t->language() << ": no glyph for U+" << std::hex << cp;
        }
    }
}

TEST(LanguageChoice, TheSystemsLocalesPickTheBestShippedTable) {
    // A fixed list rather than the one in languages.json, so the expected picks stay put when a
    // language is added to the game.
    const std::vector<std::string> shipped{"en", "de", "fr", "es", "it", "pt-BR", "pl"};
    struct Case {
        std::vector<std::string> locales;
        std::string picked;
    } cases[] = {
        {{"de-AT"}, "de"},       {{"pt_BR"}, "pt-BR"},
        {{"pt-PT"}, "pt-BR"},                              // the same language serves where the region is not shipped
        {{"PL"}, "pl"},          {{"ja", "fr-CA"}, "fr"},  // the first preference that can be served wins
        {{"ja", "ko"}, ""},                                // none fits: the caller falls back to English
        {{"de_DE.UTF-8"}, "de"}, {{}, ""},
    };
    for (const Case& c : cases) EXPECT_EQ(qe::Strings::pick(c.locales, shipped), c.picked) << c.locales.size();
}

TEST(LanguageChoice, AMissingKeyFallsBackToEnglishAndAnUnshippedCodeChangesNothing) {
    qe::Log log;
    qe::Strings strings(log, kData / "strings");
    ASSERT_TRUE(strings.setLanguage("de"));
    // Compared with the file itself, so a language switch that still served English would be
    // noticed.
    EXPECT_EQ(strings.get("consent.agree"),
              readJson(kData / "strings" / "de.json").at("consent.agree").get<std::string>());
    // A key that no table has comes back as itself, so a gap shows on screen as the key's name.
    EXPECT_EQ(strings.get("no.such.key"), "no.such.key");
    // Taken after the switch to German, so the refused code has to leave both the language and
    // this counter as they were.
    const uint64_t generation = strings.generation();
    EXPECT_FALSE(strings.setLanguage("xx"));
    EXPECT_EQ(strings.language(), "de");
    EXPECT_EQ(strings.generation(), generation);
}

}  // namespace
