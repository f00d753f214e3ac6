#include "app/Invariants.h"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <nlohmann/json.hpp>

#include "app/Run.h"
#include "core/BasePanel.h"
#include "core/GameNavigationController.h"
#include "core/GameState.h"
#include "core/ScreenGraph.h"
#include "core/SoundManager.h"
#include "engine/DragObject.h"
#include "engine/TouchArea.h"
#include "platform/AssetLoader.h"
#include "platform/FileRotation.h"
#include "platform/KeptFile.h"
#include "platform/Log.h"
#include "platform/Prefs.h"
#include "services/WardrobeStore.h"
#include "tools/ToolController.h"

namespace fs = std::filesystem;

namespace app {

namespace {

// The state of this name, or none.
std::optional<GameState> stateNamed(const std::string& name) {
    for (auto& [n, number] : qe::EnumNames<GameState>::values)
        if (name == n) return GameState(number);
    return std::nullopt;
}

std::string join(const std::vector<std::string>& v) {
    std::string s;
    for (auto& x : v) s += (s.empty() ? "" : " ") + x;
    return s.empty() ? std::string("an empty stack") : s;
}

// The panel copy an object belongs to: its nearest ancestor (or itself) that carries a panel.
const qe::Object* panelOf(const qe::Object* o) {
    for (; o; o = o->parent())
        if (o->get<BasePanel>()) return o;
    return nullptr;
}

bool isTool(const qe::Object& o) {
    return o.get<ToolController>() || o.get<qe::DragObject>();
}

std::size_t countAssetFiles(const fs::path& root) {
    std::size_t n = 0;
    std::error_code ec;
    for (fs::recursive_directory_iterator it(root, ec), end; !ec && it != end; it.increment(ec))
        if (it->is_regular_file(ec)) ++n;
    return n;
}

std::string point(qe::Vec2 p) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "(%.0f, %.0f)", p.x, p.y);
    return buf;
}

}  // namespace

// From the consent popup the game starts on, each state pushed by a move of the screen graph from
// the one beneath it.
bool Invariants::legalStack(const std::vector<std::string>& stack) {
    if (stack.empty() || stack.front() != "GDPRConsentPopup") return false;
    for (size_t i = 1; i < stack.size(); ++i) {
        const std::optional<GameState> below = stateNamed(stack[i - 1]), above = stateNamed(stack[i]);
        if (!below || !above || !screengraph::pushes(*below, *above)) return false;
    }
    return true;
}

void Invariants::runStarted(Run& run) {
    m_run = &run;
    m_atMenu = false;
    m_toolPositions.clear();
    m_lastToolWork = m_frame;
    m_prefsSeen = false;
    if (m_assetFiles == 0) m_assetFiles = countAssetFiles(run.assets().root());
}

std::optional<std::string> Invariants::beforePointer(const qe::PointerEvent& e) {
    if (!m_run || e.type != qe::PointerEvent::Type::Down) return std::nullopt;
    ++m_checks;
    qe::World& world = m_run->world();
    // The press goes where the hit test says; nothing runs between here and its delivery.
    qe::TouchArea* area = world.hitTest(e.position);
    if (!area) return std::nullopt;
    const qe::Object* panel = panelOf(area->object());
    if (!panel) return std::nullopt;  // the ad layer and the scene's own controls lie above every panel
    const qe::Object* front = m_run->probes().ask(GameNavigationController::kFrontPanelProbe).value_or(nullptr);
    if (panel == front) return std::nullopt;
    return "expected only the front panel and popups to receive touches, got a touch at " + point(e.position) + " on " +
           area->object()->path() + " while " + (front ? front->name() : std::string("nothing")) + " is in front";
}

std::optional<std::string> Invariants::afterFrame() {
    if (!m_run) return std::nullopt;
    ++m_frame;
    std::vector<std::string> stack =
        m_run->probes().ask(GameNavigationController::kStackProbe).value_or(std::vector<std::string>{});
    for (auto broken :
         {checkStack(stack), checkToolLoop(), checkMenuReturn(stack), checkPrefsFile(), checkWardrobeFile()})
        if (broken) return "expected " + *broken;
    return std::nullopt;
}

std::optional<std::string> Invariants::checkStack(const std::vector<std::string>& stack) {
    ++m_checks;
    if (!legalStack(stack)) return "a legal navigation stack, got " + join(stack);
    ++m_checks;
    if (m_run->probes().ask(GameNavigationController::kFrontPanelProbe) == std::optional<qe::Object*>(nullptr))
        return "a live panel for the front state " + stack.back() + ", got none";
    return std::nullopt;
}

// A tool works while the finger holds it or while it moves (gliding home, cutting by itself); the
// loop may outlast that by a moment (a release is heard on the next physics step).
std::optional<std::string> Invariants::checkToolLoop() {
    const qe::ScenarioProbes& probes = m_run->probes();
    const auto* toolLoop = probes.find(SoundManager::kToolLoopProbe);
    if (!toolLoop) return std::nullopt;
    ++m_checks;
    std::string clip = (*toolLoop)();
    if (clip == "none") {
        m_lastToolWork = m_frame;
        m_toolPositions.clear();
        return std::nullopt;
    }
    qe::World& world = m_run->world();
    bool working = false;
    std::map<const void*, std::pair<float, float>> positions;
    const qe::Object* front = probes.ask(GameNavigationController::kFrontPanelProbe).value_or(nullptr);
    {
        // A tool on a screen beneath a popup goes on working (a cut in progress, say).
        qe::TouchArea* held = world.pressedArea();
        world.forEachObject([&](qe::Object& o) {
            if (!isTool(o)) return;
            if (held && (held->object() == &o || held->object()->isDescendantOf(&o))) working = true;
            qe::Vec2 p = o.worldPosition();
            positions[&o] = {p.x, p.y};
            auto it = m_toolPositions.find(&o);
            if (it != m_toolPositions.end() &&
                (std::abs(it->second.first - p.x) > 0.01f || std::abs(it->second.second - p.y) > 0.01f))
                working = true;
        });
    }
    m_toolPositions = std::move(positions);
    if (working) {
        m_lastToolWork = m_frame;
        return std::nullopt;
    }
    if (double(m_frame - m_lastToolWork) > kToolLoopGrace * m_fps)
        return "no tool loop while no tool is at work, got " + clip + " playing for " +
               std::to_string(m_frame - m_lastToolWork) + " frames on " +
               (front ? front->name() : std::string("nothing"));
    return std::nullopt;
}

// Every arrival at the main menu (the stack back to consent and menu) is measured once, after the
// frame in which the screens were left: their copies are gone by then.
std::optional<std::string> Invariants::checkMenuReturn(const std::vector<std::string>& stack) {
    bool atMenu = stack.size() == 2 && stack[1] == "MainMenu";
    bool arrived = atMenu && !m_atMenu;
    m_atMenu = atMenu;
    if (!arrived) return std::nullopt;
    ++m_menuReturns;
    qe::World& world = m_run->world();
    Footprint now;
    world.forEachObject([&](qe::Object&) { ++now.objects; }, true);
    now.sequences = world.sequenceCount();
    now.contacts = world.contactCount();
    if (!m_baseline) m_baseline = now;
    m_checks += 5;
    auto over = [](std::size_t got, std::size_t base, std::size_t slack) { return got > base + slack; };
    if (over(now.objects, m_baseline->objects, kObjectSlack))
        return "the main menu's " + std::to_string(m_baseline->objects) + " objects (leak bound " +
               std::to_string(kObjectSlack) + "), got " + std::to_string(now.objects);
    if (over(now.sequences, m_baseline->sequences, kSequenceSlack))
        return "the main menu's " + std::to_string(m_baseline->sequences) + " timed sequences (leak bound " +
               std::to_string(kSequenceSlack) + "), got " + std::to_string(now.sequences);
    if (over(now.contacts, m_baseline->contacts, kContactSlack))
        return "the main menu's " + std::to_string(m_baseline->contacts) + " trigger contacts (leak bound " +
               std::to_string(kContactSlack) + "), got " + std::to_string(now.contacts);
    // The caches are bounded by bytes; one entry may stand over the budget while it is drawn.
    constexpr std::size_t kOneEntry = 16u << 20;
    qe::VideoCacheStats cache = m_run->video().cacheStats();
    if (cache.textureBytes > cache.textureBudget + kOneEntry || cache.rasterBytes > cache.rasterBudget + kOneEntry ||
        cache.textBytes > cache.textBudget + kOneEntry)
        return "the picture caches within their budgets, got " + std::to_string(cache.textureBytes >> 20) +
               " MiB of textures, " + std::to_string(cache.rasterBytes >> 20) + " MiB of rasters, " +
               std::to_string(cache.textBytes >> 20) + " MiB of texts";
    // Paths asked of the loader: the game's pictures, plus a few remembered missing ones.
    std::size_t pictures = m_run->assets().pictureCount();
    if (pictures > m_assetFiles + 64)
        return "at most " + std::to_string(m_assetFiles + 64) + " pictures cached, got " + std::to_string(pictures);
    return std::nullopt;
}

Invariants::FileStamp Invariants::stampOf(const fs::path& file) {
    std::error_code ec;
    return {fs::last_write_time(file, ec), fs::file_size(file, ec)};
}

// The preference file is read only when it changed (its time or size).
std::optional<std::string> Invariants::checkPrefsFile() {
    ++m_checks;
    const fs::path& file = m_run->prefs().file();
    std::error_code ec;
    auto status = fs::status(file, ec);
    if (ec || !fs::exists(status)) return std::nullopt;  // nothing saved yet
    if (!fs::is_regular_file(status))
        return "the preference file to be a file, got something else at " + file.filename().string();
    const FileStamp stamp = stampOf(file);
    if (m_prefsSeen && stamp == m_prefsStamp) return std::nullopt;
    m_prefsSeen = true;
    m_prefsStamp = stamp;
    std::string text;
    if (qe::readKeptFile(file, qe::Prefs::kMaxFileBytes, text) != qe::KeptFileRead::Read)
        return "a preference file the game can read back, got " + file.filename().string() + " unreadable or too large";
    try {
        nlohmann::json j = nlohmann::json::parse(text);
        if (!j.is_object()) return "the preference file to hold one object, got " + std::string(j.type_name());
        for (auto& [key, value] : j.items())
            if (!value.is_number_integer() && !value.is_string())
                return "the preference " + key + " to be a number or a text, got " + std::string(value.type_name());
    } catch (const nlohmann::json::exception& e) {
        return std::string("a preference file that parses, got ") + e.what();
    }
    return std::nullopt;
}

// The wardrobe file is read only when it changed (its time or size, or it went away).
std::optional<std::string> Invariants::checkWardrobeFile() {
    ++m_checks;
    const fs::path file = m_run->prefs().file().parent_path() / WardrobeStore::kFileName;
    std::error_code ec;
    auto status = fs::symlink_status(file, ec);
    std::set<int64_t> ids;
    if (fs::exists(status)) {
        if (!fs::is_regular_file(status))
            return "the wardrobe file to be a file, got something else at " + file.filename().string();
        const FileStamp stamp = stampOf(file);
        if (m_wardrobeSeen && stamp == m_wardrobeStamp) return std::nullopt;
        m_wardrobeStamp = stamp;
        std::string text;
        if (qe::readKeptFile(file, WardrobeStore::kMaxFileBytes, text) != qe::KeptFileRead::Read)
            return "a wardrobe file the game can read back, got " + file.filename().string() +
                   " unreadable or too large";
        try {
            nlohmann::json j = nlohmann::json::parse(text);
            if (!j.is_object() || !j.contains("garments") || !j["garments"].is_array())
                return "the wardrobe file to hold an object with its garments, got " + text.substr(0, 80);
            if (!j.value("nextId", nlohmann::json()).is_number_integer())
                return std::string("the wardrobe file's nextId to be a whole number");
            for (const auto& g : j["garments"]) {
                if (!g.is_object() || !g.value("id", nlohmann::json()).is_number_integer())
                    return "every garment of the wardrobe file to have its id, got " + g.dump().substr(0, 80);
                ids.insert(g["id"].get<int64_t>());
            }
        } catch (const nlohmann::json::exception& e) {
            return std::string("a wardrobe file that parses, got ") + e.what();
        }
    } else if (!m_wardrobeSeen || m_wardrobeIds.empty()) {
        return std::nullopt;  // nothing kept yet
    }
    ++m_checks;
    // The oldest garments may leave to make room for a new one; any other that goes was taken out
    // on purpose. The file as it is now is what the next change is measured against.
    std::size_t explained = 0;
    for (int64_t id : m_wardrobeIds)
        if (!ids.count(id) && takenOut(id)) ++explained;
    const std::size_t before = m_wardrobeIds.size();
    const bool lost = m_wardrobeSeen && before - explained > ids.size();
    const std::size_t now = ids.size();
    m_wardrobeSeen = true;
    m_wardrobeIds = std::move(ids);
    if (lost)
        return "the wardrobe to lose garments only by the bin or the grown-ups' corner, got " + std::to_string(now) +
               " garments in " + file.filename().string() + " after " + std::to_string(before);
    return std::nullopt;
}

bool Invariants::takenOut(int64_t id) const {
    const std::string removed = WardrobeStore::kRemovedLine + std::to_string(id) + " ";
    const std::string emptied = WardrobeStore::kEmptiedLine;
    const std::string word = " " + std::to_string(id) + " ";
    auto names = [&](std::string_view line) {
        if (line.rfind(removed, 0) == 0) return true;
        return line.rfind(emptied, 0) == 0 &&
               (std::string(line.substr(emptied.size())) + " ").find(word) != std::string::npos;
    };
    for (const std::string& line : m_run->log().recorded())
        if (names(line)) return true;
    // A garment may go as a run ends (the bin's garment thrown away when the game quits): that
    // run's lines are in the log file.
    const fs::path& file = m_run->log().file();
    if (file.empty()) return false;
    for (const fs::path& part : {qe::rotatedName(file), file}) {
        std::ifstream in(part, std::ios::binary);
        for (std::string line; std::getline(in, line);) {
            std::string_view text = line;
            if (const auto close = text.find("] "); !text.empty() && text[0] == '[' && close != std::string_view::npos)
                text.remove_prefix(close + 2);
            if (names(text)) return true;
        }
    }
    return false;
}

}  // namespace app
