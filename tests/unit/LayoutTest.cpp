// Layouts: compiling JSON templates, their error messages, references, bindings and copies.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>

#include "EngineTestKit.h"
#include "TestFolder.h"
#include "engine/EngineTypes.h"
#include "engine/Layout.h"
#include "engine/PictureWidget.h"
#include "engine/TouchArea.h"
#include "engine/World.h"
#include "platform/AssetLoader.h"
#include "platform/Log.h"

namespace fs = std::filesystem;

namespace {

// A panel script with the kinds of fields and handlers the game's panels have.
class Panel : public qe::Component {
public:
    // The fields fall into kinds the compiler treats differently: a path that becomes an Object, a
    // path that becomes a component on the object it names, a list of paths, a whole number and a
    // text. The error table below breaks each of these kinds once, so a field removed here takes
    // its cases with it.
    qe::Object* target = nullptr;
    qe::Object* self = nullptr;
    qe::PictureWidget* picture = nullptr;
    std::vector<qe::Object*> items;
    int count = 0;
    std::string title;

    // These three only record what the handlers did. They are left out of describe(), so a layout
    // cannot set them and a changed value can only come from a handler call.
    int taps = 0;
    // Starts at -1 so that a call passing 0 would still differ from no call at all.
    int arg = -1;
    qe::Object* pressedBy = nullptr;

    // The strings are the names the JSON uses: "target" as a key of the component, "OnTap" as the
    // part after the dot in "Panel.OnTap". A key or handler without an entry here makes the layout
    // fail to load, as the UnknownField and UnknownHandler cases show on other names. The three
    // handlers cover the three shapes a binding can call: no argument, a number given in the JSON,
    // and the object that was pressed.
    static void describe(qe::TypeBuilder<Panel>& t) {
        t.field("target", &Panel::target);
        t.field("self", &Panel::self);
        t.field("picture", &Panel::picture);
        t.field("items", &Panel::items);
        t.field("count", &Panel::count);
        t.field("title", &Panel::title);
        t.handler("OnTap", &Panel::OnTap);
        t.handler("OnArg", &Panel::OnArg);
        t.handler("OnPressed", &Panel::OnPressed);
    }
    // Spelled like the name given to the registry in LayoutTest::SetUp, which is also the "type"
    // the JSON texts use.
    std::string_view typeName() const override { return "Panel"; }
    void OnTap() { ++taps; }
    void OnArg(int a) { arg = a; }
    void OnPressed(qe::Object* sender) { pressedBy = sender; }
};

// Gives each test an empty layouts folder, a registry that knows the engine's types and Panel, and
// a library reading from that folder. Tests write JSON with write(), load and instantiate it
// through the library, and play the copies in run.world. gtest builds a new fixture for each test
// and each parameter, so no compiled layout is carried from one to the next.
class LayoutTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir = testkit::testFolder("layouts");
        // The types are registered before a layout is compiled, since compiling looks up each
        // component's "type" in this registry. The engine's own come first, then Panel, which
        // exists only in this test.
        qe::registerEngineTypes(registry);
        registry.add<Panel>("Panel");
        log.setEchoLevel(qe::LogLevel::Error);
        // Pictures come from the project's data folder, not the test folder: layouts that name
        // "Demo/Star" compile only because that picture is found there, and the MissingPicture
        // case relies on "Demo/NoSuchPicture" being absent.
        assets = std::make_unique<qe::AssetLoader>(log, fs::path(QUILTORA_DATA_DIR) / "assets");
        library = std::make_unique<qe::LayoutLibrary>(registry, log, dir, assets.get(), nullptr);
    }
    void TearDown() override {
        // With an error code remove_all reports a failure instead of throwing, and the result is
        // ignored: a folder that cannot be deleted does not fail a test that has passed.
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
    // The name goes without ".json" and may hold a subfolder, which must exist already because a
    // file stream creates no folders. An existing file is replaced, which the deferred tests use
    // to mend a broken layout. The temporary stream closes at the end of the statement, so the
    // text is on disk before the next load.
    void write(const std::string& name, const std::string& text) {
        std::ofstream(dir / (name + ".json"), std::ios::binary) << text;
    }
    // Presses and lifts the finger on an object's touch area.
    void tap(qe::Object* o) {
        // The object must have a TouchArea, as the pointer is used unchecked. The point is taken
        // once, so finger down and finger up land on the same spot even if a handler moves the
        // object in between.
        qe::Vec2 p = o->get<qe::TouchArea>()->canvasCenter();
        run.world.pushPointer({qe::PointerEvent::Type::Down, p});
        // Each pointer event gets a frame of its own, so the press is handled before the lift is
        // queued. After tap() returns, both the onPress and the onClick handlers have run.
        run.frame();
        run.world.pushPointer({qe::PointerEvent::Type::Up, p});
        run.frame();
    }

    // Members are destroyed in reverse order, and the order here matters: run goes first with the
    // copies in its world, then the library that made them, then the assets, registry and log the
    // library was built from.
    fs::path dir;
    qe::Log log;
    qe::TypeRegistry registry;
    std::unique_ptr<qe::AssetLoader> assets;
    std::unique_ptr<qe::LayoutLibrary> library;
    enginetest::Stepper run;
};

// The layout most tests share. Play uses the short binding "Panel.OnTap", which looks for a Panel
// on the objects above it; Third uses the long form, which names its target ("/" is the root) and
// passes an argument. In paths "." is the object itself, and a null in a list is a valid empty
// entry. The buttons sit 200 apart with areas 80 wide, so a tap on one cannot reach the other.
const char* kMenu = R"({
  "root": { "name": "Menu",
    "components": [ { "type": "Panel", "target": "Buttons/Play", "self": ".", "picture": "Buttons/Play",
                      "items": ["Buttons/Play", "Buttons/Third", null], "count": 3, "title": "Main menu" } ],
    "children": [
      { "name": "Buttons", "children": [
        { "name": "Play", "position": [100, 50],
          "components": [ { "type": "PictureWidget", "picture": "Demo/Star", "size": [80, 80], "depth": 2 },
                          { "type": "TouchArea", "size": [80, 80], "onClick": "Panel.OnTap",
                            "onPress": "Panel.OnPressed" } ] },
        { "name": "Third", "position": [300, 50],
          "components": [ { "type": "TouchArea", "size": [80, 80],
                            "onClick": { "target": "/", "call": "Panel.OnArg", "arg": 3 } } ] } ] } ] } })";

// ---------------------------------------------------------------- errors

struct BadLayout {
    // Becomes the end of the test's name, so it has to be unique in the table and made of letters
    // and digits.
    const char* name;
    // File name without ".json" to its text. Several files are needed where the fault lies in or
    // behind an include.
    std::map<std::string, std::string> files;
    // The layout to load. It is not always the one at fault: loading "Outer" may have to blame
    // layouts/Inner.json.
    const char* load;
    const char* file;      // as the message names it
    const char* jsonPath;  // "" for the whole file
    const char* message;   // part of the message
};

// Objects nested 70 deep, and the path of the first one deeper than a layout may nest.
std::string deepLayout() {
    // Declares two strings: text collects the openings and close the matching endings, so both
    // grow by one level in each turn of the loop. After 70 turns the text holds 70 open objects,
    // and the leaf inside makes 71 objects in all.
    std::string text = R"({"root": )", close;
    for (int i = 0; i < 70; ++i) text += R"({"name": "N", "children": [)", close += "]}";
    return text + R"({"name": "Leaf"})" + close + "}";
}
// The root counts as level 0, so the object 64 "/children/0" steps below it is the last one
// allowed and the one 65 steps below is the first refused. The string is a constant of the file
// because BadLayout keeps only a pointer to its characters, which must stay valid while the tests
// run.
const std::string kTooDeepPath = [] {
    std::string path = "/root";
    for (int i = 0; i < 65; ++i) path += "/children/0";
    return path;
}();

// Joins the fixture with the parameter, so each row of the table runs with its own folder and
// library and may reuse the name "Bad".
class LayoutErrorTest : public LayoutTest, public ::testing::WithParamInterface<BadLayout> {};

TEST_P(LayoutErrorTest, ABadLayoutFailsWithTheFileAndTheJsonPath) {
    const BadLayout& c = GetParam();
    // The files are written before loading, since an ordinary include is read while the layout
    // holding it is compiled.
    for (auto& [name, text] : c.files) write(name, text);
    try {
        library->load(c.load);
        // FAIL records the failure and returns from the test. It throws no LayoutError, so the
        // handler below cannot mistake it for the expected one.
        FAIL() << "the layout loaded";
    } catch (const qe::LayoutError& e) {
        std::string what = e.what();
        EXPECT_EQ(e.file(), c.file);
        EXPECT_EQ(e.jsonPath(), c.jsonPath);
        // The full text must join the parts as "layouts/Bad.json at /root/components/0/type: ". An
        // error about the whole file has an empty jsonPath(), which the text shows as "/", as in
        // "layouts/Broken.json at /: ".
        std::string where = std::string(c.file) + " at " + (*c.jsonPath ? c.jsonPath : "/") + ": ";
        EXPECT_NE(what.find(where), std::string::npos) << what;
        EXPECT_NE(what.find(c.message), std::string::npos) << what;
    }
    // The failure is not remembered as a loaded layout, and a good layout still loads.
    EXPECT_THROW(library->load(c.load), qe::LayoutError);
    // Loaded through the same library right after the two failures, so a compile that left
    // half-finished state behind would show up here.
    write("Good", kMenu);
    EXPECT_NO_THROW(library->load("Good"));
}

// panelFields is pasted straight after "type": "Panel", so it has to start with a comma: `,
// "count": 2.5` gives { "type": "Panel", "count": 2.5 }. The panel is the root's only component,
// which is why these cases expect paths beginning with /root/components/0. children is the JSON
// text of a list.
std::string withPanel(const std::string& panelFields, const std::string& children = "[]") {
    return R"({ "root": { "name": "R", "components": [ { "type": "Panel")" + panelFields + R"( } ], "children": )" +
           children + " } }";
}

// The path names the innermost value at fault: in a list of two handlers the bad second one is
// /onClick/1. With includes, the file is the one holding the fault: loading A, which includes B,
// which includes A, blames the include in layouts/B.json that closes the circle. The last rows
// separate three number limits: 1e400 fits no double and fails as JSON, without a path; 1e300 is a
// valid double but exceeds a float's roughly 3.4e38, so its field is named; 10000000000 exceeds an
// int's 2147483647.
INSTANTIATE_TEST_SUITE_P(
    Kinds, LayoutErrorTest,
    ::testing::Values(
        BadLayout{"UnknownComponentType",
                  {{"Bad", R"({"root": {"name": "R", "components": [{"type": "Sparkler"}]}})"}},
                  "Bad",
                  "layouts/Bad.json",
                  "/root/components/0/type",
                  "unknown component type 'Sparkler'"},
        BadLayout{"UnknownRole",
                  {{"Bad", R"({"root": {"name": "R", "children": [{"name": "Hand", "role": "Pointer"}]}})"}},
                  "Bad",
                  "layouts/Bad.json",
                  "/root/children/0/role",
                  "unknown role 'Pointer'"},
        BadLayout{"UnknownField",
                  {{"Bad", R"({"root": {"name": "R", "children": [{"name": "Pic", "components": [
                       {"type": "PictureWidget", "colour": [1, 0, 0, 1]}]}]}})"}},
                  "Bad",
                  "layouts/Bad.json",
                  "/root/children/0/components/0/colour",
                  "unknown field 'colour'"},
        BadLayout{"UnknownHandler",
                  {{"Bad", R"({"root": {"name": "R", "components": [{"type": "Panel"},
                       {"type": "TouchArea", "onClick": "Panel.OnTapp"}]}})"}},
                  "Bad",
                  "layouts/Bad.json",
                  "/root/components/1/onClick",
                  "unknown handler 'OnTapp'"},
        BadLayout{"HandlerOfAnUnknownType",
                  {{"Bad", R"({"root": {"name": "R", "components": [{"type": "Panel"},
                       {"type": "TouchArea", "onClick": ["Panel.OnTap", "Pannel.OnTap"]}]}})"}},
                  "Bad",
                  "layouts/Bad.json",
                  "/root/components/1/onClick/1",
                  "unknown component type 'Pannel'"},
        BadLayout{"HandlerWithNoSuchComponentAbove",
                  {{"Bad", R"({"root": {"name": "R", "children": [{"name": "Button", "components": [
                       {"type": "TouchArea", "onClick": "Panel.OnTap"}]}]}})"}},
                  "Bad",
                  "layouts/Bad.json",
                  "/root/children/0/components/0/onClick",
                  "no object with a Panel"},
        BadLayout{"BadObjectPath",
                  {{"Bad", withPanel(R"(, "target": "Buttons/Play")", R"([{"name": "Buttons"}])")}},
                  "Bad",
                  "layouts/Bad.json",
                  "/root/components/0/target",
                  "no object at the path 'Buttons/Play'"},
        BadLayout{"PathLeavingTheLayout",
                  {{"Bad", withPanel(R"(, "target": "../Other")")}},
                  "Bad",
                  "layouts/Bad.json",
                  "/root/components/0/target",
                  "leaves the layout"},
        BadLayout{"WrongValueTypeText",
                  {{"Bad", withPanel(R"(, "title": 3)")}},
                  "Bad",
                  "layouts/Bad.json",
                  "/root/components/0/title",
                  "expected a text"},
        BadLayout{"WrongValueTypeWholeNumber",
                  {{"Bad", withPanel(R"(, "count": 2.5)")}},
                  "Bad",
                  "layouts/Bad.json",
                  "/root/components/0/count",
                  "expected a whole number"},
        BadLayout{"WrongValueTypeVector",
                  {{"Bad", R"({"root": {"name": "R", "components": [{"type": "TouchArea", "size": "big"}]}})"}},
                  "Bad",
                  "layouts/Bad.json",
                  "/root/components/0/size",
                  "expected [x, y]"},
        BadLayout{"WrongValueTypeInAList",
                  {{"Bad", withPanel(R"(, "items": [null, 7])")}},
                  "Bad",
                  "layouts/Bad.json",
                  "/root/components/0/items/1",
                  "expected the path of an object"},
        BadLayout{"WrongTypeOfReferencedComponent",
                  {{"Bad", withPanel(R"(, "picture": "Plain")", R"([{"name": "Plain"}])")}},
                  "Bad",
                  "layouts/Bad.json",
                  "/root/components/0/picture",
                  "has no PictureWidget"},
        BadLayout{"HandlerTargetWithoutTheComponent",
                  {{"Bad", R"({"root": {"name": "R", "components": [{"type": "Panel"},
                       {"type": "TouchArea", "onClick": {"target": "Plain", "call": "Panel.OnTap"}}],
                       "children": [{"name": "Plain"}]}})"}},
                  "Bad",
                  "layouts/Bad.json",
                  "/root/components/1/onClick",
                  "has no Panel"},
        BadLayout{"MissingPicture",
                  {{"Bad", R"({"root": {"name": "R", "children": [{"name": "Pic", "components": [
                       {"type": "PictureWidget", "picture": "Demo/NoSuchPicture"}]}]}})"}},
                  "Bad",
                  "layouts/Bad.json",
                  "/root/children/0/components/0/picture",
                  "missing picture 'Demo/NoSuchPicture'"},
        BadLayout{"AmbiguousPath",
                  {{"Bad", withPanel(R"(, "target": "Twins/A")",
                                     R"([{"name": "Twins", "children": [{"name": "A"}, {"name": "A"}]}])")}},
                  "Bad",
                  "layouts/Bad.json",
                  "/root/components/0/target",
                  "ambiguous"},
        BadLayout{"UnknownNodeKey",
                  {{"Bad", R"({"root": {"name": "R", "postion": [1, 2]}})"}},
                  "Bad",
                  "layouts/Bad.json",
                  "/root/postion",
                  "unknown key 'postion'"},
        BadLayout{
            "IncludeCycle",
            {{"A", R"({"root": {"name": "A", "children": [{"include": "B"}]}})"},
             {"B", R"({"root": {"name": "B", "children": [{"name": "Deeper", "children": [{"include": "A"}]}]}})"}},
            "A",
            "layouts/B.json",
            "/root/children/0/children/0/include",
            "includes itself"},
        BadLayout{"SelfInclude",
                  {{"Loop", R"({"root": {"name": "L", "children": [{"include": "Loop"}]}})"}},
                  "Loop",
                  "layouts/Loop.json",
                  "/root/children/0/include",
                  "includes itself"},
        BadLayout{"ErrorInsideAnInclude",
                  {{"Outer", R"({"root": {"name": "O", "children": [{"include": "Inner", "name": "In"}]}})"},
                   {"Inner", R"({"root": {"name": "I", "components": [{"type": "Nope"}]}})"}},
                  "Outer",
                  "layouts/Inner.json",
                  "/root/components/0/type",
                  "unknown component type 'Nope'"},
        BadLayout{"MissingInclude",
                  {{"Outer", R"({"root": {"name": "O", "children": [{"include": "Gone"}]}})"}},
                  "Outer",
                  "layouts/Outer.json",
                  "/root/children/0/include",
                  "cannot include 'Gone'"},
        BadLayout{"DeferredWithoutAnInclude",
                  {{"Bad", R"({"root": {"name": "R", "children": [{"name": "C", "deferred": true}]}})"}},
                  "Bad",
                  "layouts/Bad.json",
                  "/root/children/0/deferred",
                  "\"deferred\" goes with an \"include\""},
        BadLayout{"DeferredNotAFlag",
                  {{"Bad", R"({"root": {"name": "R", "children": [{"include": "Choice", "deferred": 1}]}})"}},
                  "Bad",
                  "layouts/Bad.json",
                  "/root/children/0/deferred",
                  "expected true or false"},
        BadLayout{"DeferredNameLeavesTheFolder",
                  {{"Bad", R"({"root": {"name": "R", "children": [{"include": "../Choice", "deferred": true}]}})"}},
                  "Bad",
                  "layouts/Bad.json",
                  "/root/children/0/include",
                  "refused layout name '../Choice'"},
        BadLayout{"DeferredIncludeWithChildren",
                  {{"Bad", R"({"root": {"name": "R", "children": [
                      {"include": "Choice", "deferred": true, "children": []}]}})"}},
                  "Bad",
                  "layouts/Bad.json",
                  "/root/children/0/children",
                  "an include can only change"},
        BadLayout{"IncludeWithChildren",
                  {{"Outer", R"({"root": {"name": "O", "children": [{"include": "Inner", "children": []}]}})"},
                   {"Inner", R"({"root": {"name": "I"}})"}},
                  "Outer",
                  "layouts/Outer.json",
                  "/root/children/0/children",
                  "an include can only change"},
        BadLayout{"IncludedRootIncludesAgain",
                  {{"Outer", R"({"root": {"name": "O", "children": [{"include": "Inner"}]}})"},
                   {"Inner", R"({"root": {"name": "I", "include": "Outer"}})"}},
                  "Outer",
                  "layouts/Inner.json",
                  "/root/include",
                  "unknown key 'include'"},
        BadLayout{"ChildrenNotAListInsideAnInclude",
                  {{"Outer", R"({"root": {"name": "O", "children": [{"include": "Inner"}]}})"},
                   {"Inner", R"({"root": {"name": "I", "children": {"name": "C"}}})"}},
                  "Outer",
                  "layouts/Inner.json",
                  "/root/children",
                  "expected a list"},
        BadLayout{"ComponentsNotAList",
                  {{"Bad", R"({"root": {"name": "R", "children": [{"name": "C", "components": 3}]}})"}},
                  "Bad",
                  "layouts/Bad.json",
                  "/root/children/0/components",
                  "expected a list"},
        BadLayout{"ChildNotAnObject",
                  {{"Bad", R"({"root": {"name": "R", "children": [{"name": "C"}, "D"]}})"}},
                  "Bad",
                  "layouts/Bad.json",
                  "/root/children/1",
                  "expected an object"},
        BadLayout{"NestingTooDeep",
                  {{"Deep", deepLayout()}},
                  "Deep",
                  "layouts/Deep.json",
                  kTooDeepPath.c_str(),
                  "objects nest more than 64 levels deep"},
        BadLayout{"InvalidJson",
                  {{"Broken", "{\"root\": {\"name\": \"R\",}\n"}},
                  "Broken",
                  "layouts/Broken.json",
                  "",
                  "not valid JSON"},
        BadLayout{"NoRoot",
                  {{"Empty", R"({"rot": {}})"}},
                  "Empty",
                  "layouts/Empty.json",
                  "",
                  "expected an object with a \"root\""},
        BadLayout{"NumberBeyondAnyDouble",
                  {{"Huge", R"({"root": {"name": "R", "position": [1e400, 0]}})"}},
                  "Huge",
                  "layouts/Huge.json",
                  "",
                  "not valid JSON"},
        BadLayout{"NumberBeyondAFloat",
                  {{"Huge", R"({"root": {"name": "R", "position": [1e300, 0]}})"}},
                  "Huge",
                  "layouts/Huge.json",
                  "/root/position",
                  "out of range"},
        BadLayout{"WholeNumberBeyondAnInt",
                  {{"Huge", withPanel(R"(, "count": 10000000000)")}},
                  "Huge",
                  "layouts/Huge.json",
                  "/root/components/0/count",
                  "out of range"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(LayoutTest, AMissingLayoutFileAndAnEscapingNameAreRefused) {
    EXPECT_THROW(library->load("Nowhere"), qe::LayoutError);
    // The exception type alone would prove little, because a file that is merely missing throws
    // LayoutError too. The word "refused" shows that the name itself was turned down.
    try {
        library->load("../secrets");
        FAIL();
    } catch (const qe::LayoutError& e) {
        EXPECT_NE(std::string(e.what()).find("refused"), std::string::npos) << e.what();
    }
}

TEST_F(LayoutTest, ObjectsNestingTooDeepAreRefusedWithTheirPlace) {
    // Ten thousand levels once overflowed the stack; the limit answers long before.
    std::string node = R"({"name": "n"})";
    // Wraps from the inside out, so node is complete JSON after each turn. The result is 10001
    // objects nested in one another, far past the limit of 64.
    for (int i = 0; i < 10000; ++i) node = R"({"name": "n", "children": [)" + node + "]}";
    write("Deep", R"({"root": )" + node + "}");
    try {
        library->load("Deep");
        FAIL() << "the layout loaded";
    } catch (const qe::LayoutError& e) {
        EXPECT_EQ(e.file(), "layouts/Deep.json");
        // Only the start of the path is compared; the exact place where the limit strikes is
        // pinned by the NestingTooDeep case.
        EXPECT_TRUE(e.jsonPath().starts_with("/root/children/0/children/0/")) << e.jsonPath();
        EXPECT_NE(e.message().find("levels deep"), std::string::npos) << e.message();
    }
}

// Checks four ways a name can point out of the folder or be misread: a symbolic link, an embedded
// null character, a parent step and an absolute path.
TEST_F(LayoutTest, LayoutNamesStayInsideTheLayoutsFolder) {
    fs::create_directories(dir / "Sub");
    write("Sub/Inner", kMenu);
    // A neighbour of the layouts folder whose path begins with the same characters, so comparing
    // the two paths as plain text prefixes would wrongly count it as inside.
    fs::path outside = dir.parent_path() / (dir.filename().string() + "-outside");
    fs::create_directories(outside);
    // A valid layout, so nothing but its location can make the load fail.
    std::ofstream(outside / "Secret.json") << kMenu;
    fs::create_directory_symlink(outside, dir / "Link");
    // A subfolder is allowed, which shows that the names below are not refused merely for
    // containing a slash.
    EXPECT_NO_THROW(library->load("Sub/Inner"));
    // The length 11 keeps the null character and the x after the nine characters of "Sub/Inner".
    // Without it the string would end at the null and name the layout that loads; a file call
    // taking a C string would cut it there as well.
    for (std::string name : {std::string("Link/Secret"), std::string("Sub/Inner\0x", 11), std::string("../x"),
                             std::string("/etc/passwd")}) {
        SCOPED_TRACE(name);
        try {
            library->load(name);
            FAIL() << "the layout loaded";
        } catch (const qe::LayoutError& e) {
            EXPECT_NE(e.message().find("refused layout name"), std::string::npos) << e.what();
        }
    }
    // TearDown removes only dir. Deleting that takes away the link but not the folder it points
    // to, so the neighbour has to be removed here.
    fs::remove_all(outside);
}

// ---------------------------------------------------------------- references and bindings

TEST_F(LayoutTest, ReferencesByPathPointIntoTheSameCopy) {
    write("Menu", kMenu);
    const qe::CompiledLayout& layout = library->load("Menu");
    // A null parent puts the copy at the top of the world, as one of its roots.
    qe::Object* menu = library->instantiate(layout, run.world, nullptr);
    auto* panel = menu->get<Panel>();
    ASSERT_NE(panel, nullptr);
    qe::Object* play = menu->find("Buttons/Play");
    ASSERT_NE(play, nullptr);
    EXPECT_EQ(panel->target, play);
    EXPECT_EQ(panel->self, menu);
    // The JSON gives the same path for "target" and "picture"; the type of the field decides
    // whether it becomes the object or the PictureWidget on it.
    EXPECT_EQ(panel->picture, play->get<qe::PictureWidget>());
    // The null keeps its slot as a null pointer, so an entry's index in the JSON is its index in
    // the vector.
    EXPECT_EQ(panel->items, (std::vector<qe::Object*>{play, menu->find("Buttons/Third"), nullptr}));
    EXPECT_EQ(panel->count, 3);
    EXPECT_EQ(panel->title, "Main menu");
    ASSERT_NE(panel->picture->picture, nullptr);
    EXPECT_EQ(panel->picture->picture->path(), "Demo/Star");
    EXPECT_EQ(panel->picture->depth, 2);
    EXPECT_FLOAT_EQ(play->localPosition().x, 100);
}

// One tap on Play fires both of its bindings: onPress hands over the object touched, not the panel
// that owns the handler, and onClick counts.
TEST_F(LayoutTest, BoundHandlersRunOnThePanelAndReceiveThePressedObject) {
    write("Menu", kMenu);
    qe::Object* menu = library->instantiate(library->load("Menu"), run.world, nullptr);
    auto* panel = menu->get<Panel>();
    qe::Object* play = menu->find("Buttons/Play");
    tap(play);
    EXPECT_EQ(panel->taps, 1);
    EXPECT_EQ(panel->pressedBy, play);
    tap(menu->find("Buttons/Third"));
    EXPECT_EQ(panel->arg, 3);
    // Still 1: the tap on Third reached OnArg only, and no binding of Play.
    EXPECT_EQ(panel->taps, 1);
}

TEST_F(LayoutTest, TwoCopiesOfALayoutAreIndependent) {
    write("Menu", kMenu);
    const qe::CompiledLayout& layout = library->load("Menu");
    qe::Object* first = library->instantiate(layout, run.world, nullptr);
    qe::Object* second = library->instantiate(layout, run.world, nullptr);
    // Both copies start in the same place. This moves the second one's Play from (100, 50) to
    // (100, 450), clear of the first one's 80 by 80 area, so that a tap hits only one of them.
    second->setLocalPosition({0, 400});
    auto* p1 = first->get<Panel>();
    auto* p2 = second->get<Panel>();
    EXPECT_EQ(p1->target, first->find("Buttons/Play"));
    EXPECT_EQ(p2->target, second->find("Buttons/Play"));

    tap(second->find("Buttons/Play"));
    EXPECT_EQ(p1->taps, 0);
    EXPECT_EQ(p2->taps, 1) << "the copy's binding calls the copy's panel";

    // Changes the first copy in two ways, a child's name and a field's value, then makes a third
    // copy. If copies shared anything with the compiled layout, the third would lack "Play" or
    // carry the changed title.
    first->find("Buttons/Play")->setName("Renamed");
    p1->title = "changed";
    qe::Object* third = library->instantiate(layout, run.world, nullptr);
    EXPECT_NE(third->find("Buttons/Play"), nullptr) << "the template is not touched by a copy";
    EXPECT_EQ(third->get<Panel>()->title, "Main menu");
    EXPECT_EQ(second->get<Panel>()->title, "Main menu");

    // The frame lets the world finish the removal. The tap after it shows that the second copy's
    // binding depends on nothing owned by the first.
    run.world.destroy(first);
    run.frame();
    tap(second->find("Buttons/Play"));
    EXPECT_EQ(p2->taps, 2);
}

// The include's own name and position replace those of the included root: InnerRoot at (1, 1)
// becomes Settings at (5, 6). Paths of the outer layout can reach into the included tree, so
// "Settings/Gear" resolves. Inner holds no Panel, so its "/" binding can only work when "/" means
// the outer root.
TEST_F(LayoutTest, AnIncludeBringsItsTreeWithTheNodesOverrides) {
    write("Inner", R"({"root": {"name": "InnerRoot", "position": [1, 1], "children": [
        {"name": "Gear", "components": [
            {"type": "TouchArea", "onClick": {"target": "/", "call": "Panel.OnTap"}}]}]}})");
    write("Outer", R"({"root": {"name": "Outer", "components": [{"type": "Panel", "target": "Settings/Gear"}],
        "children": [{"include": "Inner", "name": "Settings", "position": [5, 6]}]}})");
    qe::Object* outer = library->instantiate(library->load("Outer"), run.world, nullptr);
    qe::Object* settings = outer->find("Settings");
    ASSERT_NE(settings, nullptr);
    EXPECT_FLOAT_EQ(settings->localPosition().x, 5);
    EXPECT_FLOAT_EQ(settings->localPosition().y, 6);
    auto* panel = outer->get<Panel>();
    EXPECT_EQ(panel->target, settings->find("Gear"));
    tap(settings->find("Gear"));
    EXPECT_EQ(panel->taps, 1) << "\"/\" inside the include is the outer layout's root";
}

TEST_F(LayoutTest, APrototypeIsAHiddenDetachedCopyWhoseFieldsCanBeRead) {
    write("Menu", kMenu);
    qe::Object* proto = library->prototype("Menu");
    ASSERT_NE(proto, nullptr);
    // kMenu does not switch its root off, so the hidden state comes from prototype() itself.
    EXPECT_FALSE(proto->activeSelf());
    EXPECT_EQ(proto->world(), nullptr);
    EXPECT_EQ(proto->get<Panel>()->count, 3);
    // Compares addresses: a load after prototype() must return the very same compiled layout, not
    // an equal second one.
    EXPECT_EQ(proto->sourceLayout(), &library->load("Menu"));
}

TEST_F(LayoutTest, ASwitchedOffComponentInTheLayoutStaysOff) {
    write("Off", R"({"root": {"name": "R", "active": false, "children": [{"name": "C", "components": [
        {"type": "TouchArea", "enabled": false}]}]}})");
    qe::Object* root = library->instantiate(library->load("Off"), run.world, nullptr);
    EXPECT_FALSE(root->activeSelf());
    // Switching the root on makes C active too, leaving the component's own "enabled" as the only
    // thing that keeps the area from being live.
    root->setActive(true);
    auto* area = root->find("C")->get<qe::TouchArea>();
    EXPECT_FALSE(area->enabled());
    EXPECT_FALSE(area->live());
}

// ---------------------------------------------------------------- deferred includes

// A hidden choice: its root's panel points at a dot whose tap calls that panel.
const char* kChoice = R"({"root": {"name": "Choice", "active": false,
    "components": [{"type": "Panel", "target": "Dot", "title": "inner"}],
    "children": [
      {"name": "Dot", "tag": "Dot", "position": [10, 0], "components": [
          {"type": "PictureWidget", "picture": "Demo/Star", "size": [80, 80]},
          {"type": "TouchArea", "size": [80, 80], "onClick": "Panel.OnTap"}]},
      {"name": "Line", "active": false}]}})";

// A screen holding two deferred copies of the choice, one renamed by its include.
const char* kScreen = R"({"root": {"name": "Screen",
    "components": [{"type": "Panel", "target": "Choices/Choice", "items": ["Choices/Choice", "Choices/Other"]}],
    "children": [{"name": "Choices", "position": [100, 100], "children": [
        {"include": "Choice", "deferred": true, "position": [5, 6]},
        {"include": "Choice", "deferred": true, "name": "Other"}]}]}})";

// Follows one deferred include through its whole life: an empty named placeholder in the compiled
// layout, filled the moment a copy in a world is switched on, filled once only, and independent in
// each copy. The order of the file writes and removals is part of the test, as it shows when the
// choice's file is read.
TEST_F(LayoutTest, ADeferredIncludeComesInOnlyWhenALiveCopySwitchesItOn) {
    write("Screen", kScreen);  // the choice's file does not exist yet: compiling the screen does not read it
    const qe::CompiledLayout& layout = library->load("Screen");
    qe::Object* proto = library->prototype("Screen");
    qe::Object* protoChoice = proto->find("Choices/Choice");
    ASSERT_NE(protoChoice, nullptr) << "the placeholder is named after the include's last part";
    // The include says nothing about "active", so a deferred placeholder starts switched off.
    EXPECT_FALSE(protoChoice->activeSelf());
    EXPECT_EQ(protoChoice->childCount(), 0u);
    // References to a placeholder resolve while the screen is compiled, though its content is
    // still unknown. They stay valid later because filling adds to this object and does not
    // replace it.
    EXPECT_EQ(proto->get<Panel>()->target, protoChoice);
    EXPECT_NE(proto->find("Choices/Other"), nullptr) << "or by the include's own name";

    write("Choice", kChoice);
    qe::Object* screen = library->instantiate(layout, run.world, nullptr);
    qe::Object* choice = screen->find("Choices/Choice");
    qe::Object* other = screen->find("Choices/Other");
    auto* panel = screen->get<Panel>();
    EXPECT_EQ(panel->target, choice);
    EXPECT_EQ(panel->items, (std::vector<qe::Object*>{choice, other}));
    EXPECT_EQ(choice->childCount(), 0u);
    EXPECT_TRUE(choice->components().empty());
    // The include's position is on the placeholder from the start, before any content arrives.
    EXPECT_FLOAT_EQ(choice->localPosition().x, 5);
    run.frame();
    EXPECT_EQ(choice->childCount(), 0u) << "a hidden placeholder stays empty in the world";

    choice->setActive(true);
    // Checked without a frame in between: the content is in place when setActive returns, so the
    // calling code may use it at once. The two children are Dot and Line.
    ASSERT_EQ(choice->childCount(), 2u);
    qe::Object* dot = choice->find("Dot");
    ASSERT_NE(dot, nullptr);
    EXPECT_EQ(dot->path(), "Screen/Choices/Choice/Dot");
    EXPECT_EQ(run.world.findWithTag("Dot"), dot);
    EXPECT_EQ(run.world.findByName("Dot"), dot);
    // Positions add up along the parents: Choices 100, the include's 5 and Dot's own 10 make 115;
    // in y, 100, 6 and 0 make 106.
    EXPECT_FLOAT_EQ(dot->worldPosition().x, 115);
    EXPECT_FLOAT_EQ(dot->worldPosition().y, 106);
    EXPECT_FALSE(choice->find("Line")->activeSelf());
    EXPECT_TRUE(choice->activeSelf()) << "the included root's own flag does not switch the placeholder off";
    auto* inner = choice->get<Panel>();
    ASSERT_NE(inner, nullptr) << "the included root's components come onto the placeholder";
    EXPECT_EQ(inner->target, dot);
    EXPECT_EQ(inner->title, "inner");
    EXPECT_TRUE(inner->live());
    EXPECT_TRUE(dot->get<qe::TouchArea>()->live());
    run.frame();
    // The dot's "Panel.OnTap" finds the nearest Panel above it, which is the one that came onto
    // the placeholder. The screen's panel further up must not be called.
    tap(dot);
    EXPECT_EQ(inner->taps, 1);
    EXPECT_EQ(panel->taps, 0);

    // The other placeholder, the prototype's and a detached copy's still wait.
    EXPECT_EQ(other->childCount(), 0u);
    EXPECT_EQ(protoChoice->childCount(), 0u);
    // Without a world argument instantiate() returns a copy the caller owns and that belongs to no
    // world, so switching its placeholder on does not fill it.
    std::unique_ptr<qe::Object> detached = library->instantiate(layout);
    detached->find("Choices/Choice")->setActive(true);
    EXPECT_EQ(detached->find("Choices/Choice")->childCount(), 0u);

    // Switched off and on again: nothing is copied a second time.
    choice->setActive(false);
    choice->setActive(true);
    EXPECT_EQ(choice->childCount(), 2u);
    // One component, the Panel from the choice's root. A second fill would have added another.
    EXPECT_EQ(choice->components().size(), 1u);
    EXPECT_EQ(choice->find("Dot"), dot);

    // The renamed copy takes the include's name, and its own content.
    other->setActive(true);
    ASSERT_NE(other->find("Dot"), nullptr);
    EXPECT_EQ(other->get<Panel>()->target, other->find("Dot"));

    // A fresh copy of the screen starts with its choices waiting again; the choice's layout was
    // compiled once, so its file is not needed any more.
    fs::remove(dir / "Choice.json");
    qe::Object* again = library->instantiate(layout, run.world, nullptr);
    qe::Object* againChoice = again->find("Choices/Choice");
    EXPECT_EQ(againChoice->childCount(), 0u);
    againChoice->setActive(true);
    EXPECT_EQ(againChoice->childCount(), 2u);
    // The new screen gets a dot of its own, while the first screen's choice keeps its two
    // children.
    EXPECT_NE(againChoice->find("Dot"), dot);
    EXPECT_EQ(choice->childCount(), 2u);
    EXPECT_FALSE(log.contains("stays empty"));

    run.world.destroy(screen);
    run.world.destroy(again);
    run.frame();
    // Only the two screens were placed in the world. The prototype and the detached copy never
    // entered it, so once both screens are gone nothing remains.
    EXPECT_TRUE(run.world.roots().empty());
}

TEST_F(LayoutTest, APlaceholderSwitchedOnByItsIncludeFillsWhenItsCopyOrItsParentGoesLive) {
    write("Choice", kChoice);
    // Both includes set "active": true, but the second sits under a parent that is switched off,
    // which separates a placeholder's own flag from being active in the hierarchy.
    write("Screen", R"({"root": {"name": "Screen", "children": [
        {"include": "Choice", "deferred": true, "active": true},
        {"name": "Folded", "active": false, "children": [{"include": "Choice", "deferred": true, "active": true}]}]}})");
    qe::Object* screen = library->instantiate(library->load("Screen"), run.world, nullptr);
    // Filled already by the time instantiate() returns, with no setActive call from the test.
    EXPECT_EQ(screen->find("Choice")->childCount(), 2u);
    EXPECT_TRUE(screen->find("Choice/Dot")->activeInHierarchy());
    qe::Object* folded = screen->find("Folded/Choice");
    EXPECT_EQ(folded->childCount(), 0u);
    // Only the parent is switched on. The placeholder's own flag was set all along, so it is the
    // change above it that brings the content in.
    screen->find("Folded")->setActive(true);
    EXPECT_EQ(folded->childCount(), 2u);
    EXPECT_TRUE(folded->find("Dot")->activeInHierarchy());
    // The prototype's placeholder carries the same flag yet stays empty, because a prototype is in
    // no world.
    EXPECT_EQ(library->prototype("Screen")->find("Choice")->childCount(), 0u);
}

TEST_F(LayoutTest, ADeferredLayoutCanBeCompiledAheadFromAnyPlaceholderOfIt) {
    write("Screen", kScreen);
    write("Choice", kChoice);
    qe::Object* proto = library->prototype("Screen");
    qe::Object* placeholder = proto->find("Choices/Choice");
    // Takes a placeholder and returns the prototype of the layout it stands for, reading and
    // compiling the file now. This lets the work be done before the live copy is switched on.
    qe::Object* ahead = library->deferredPrototype(*placeholder);
    ASSERT_NE(ahead, nullptr);
    EXPECT_NE(ahead->find("Dot"), nullptr);
    EXPECT_EQ(ahead->world(), nullptr);
    EXPECT_EQ(placeholder->childCount(), 0u) << "the placeholder itself still waits";
    // An object that is not a placeholder gives null, be it the root or the plain parent of
    // placeholders, so a caller can ask about any object of a tree and skip the nulls.
    EXPECT_EQ(library->deferredPrototype(*proto), nullptr);
    EXPECT_EQ(library->deferredPrototype(*proto->find("Choices")), nullptr);

    fs::remove(dir / "Choice.json");  // compiled ahead: the live copy does not need the file
    qe::Object* screen = library->instantiate(library->load("Screen"), run.world, nullptr);
    screen->find("Choices/Choice")->setActive(true);
    EXPECT_NE(screen->find("Choices/Choice/Dot"), nullptr);
    EXPECT_FALSE(log.contains("stays empty"));
}

struct BadDeferred {
    const char* name;
    // Written as Choice.json before the screen is loaded, yet a fault in it shows only when the
    // placeholder is switched on.
    const char* choice;   // the deferred layout's text; nullptr: no such file
    const char* message;  // part of the logged error, after the file's name
};

class BadDeferredTest : public LayoutTest, public ::testing::WithParamInterface<BadDeferred> {};

// Outside an include's compile a fault has no caller expecting a LayoutError: it surfaces inside
// setActive, in the middle of play. So it goes to the log, and the placeholder becomes active with
// no children and no components.
TEST_P(BadDeferredTest, IsLoggedWithItsFileAndThePlaceholderStaysEmptyWhileTheGamePlaysOn) {
    const BadDeferred& c = GetParam();
    write("Screen", kScreen);
    if (c.choice) write("Choice", c.choice);
    const qe::CompiledLayout& layout = library->load("Screen");
    qe::Object* screen = library->instantiate(layout, run.world, nullptr);
    qe::Object* choice = screen->find("Choices/Choice");
    EXPECT_NO_THROW(choice->setActive(true));
    EXPECT_TRUE(choice->activeInHierarchy());
    EXPECT_EQ(choice->childCount(), 0u);
    EXPECT_TRUE(choice->components().empty());
    // The log names both ends of the fault: here the include that asked, its path leading through
    // Choices (children/0) to the first include in it (children/0), and in the next check the file
    // that could not be used.
    EXPECT_TRUE(log.contains("the deferred include of 'Choice' (layouts/Screen.json at /root/children/0/children/0)"));
    EXPECT_TRUE(log.contains(c.message)) << (log.recorded().empty() ? "" : log.recorded().back());
    // Plays on with the empty placeholder active, so a frame that trips over it would be caught.
    EXPECT_NO_THROW(run.frames(2));

    // Mended, the file comes into the next copy.
    write("Choice", kChoice);
    // Uses the same library and the same compiled screen, which shows that a failed deferred
    // layout is not remembered as failed: the next placeholder reads the file again.
    qe::Object* again = library->instantiate(layout, run.world, nullptr);
    again->find("Choices/Choice")->setActive(true);
    EXPECT_NE(again->find("Choices/Choice/Dot"), nullptr);
}

// A fault of the whole file is reported at "/", others at their JSON path. The root's name must
// match because the placeholder was already named when the screen was compiled, without reading
// Choice.json: kScreen's first include gives no name of its own, so "Choice" is expected and
// "Elsewhere" is refused. The name of each row is used as the test's name, as in the table above.
INSTANTIATE_TEST_SUITE_P(
    Kinds, BadDeferredTest,
    ::testing::Values(
        BadDeferred{"Missing", nullptr, "layouts/Choice.json at /: the layout file is missing"},
        BadDeferred{"InvalidJson", "{\"root\": {", "layouts/Choice.json at /: not valid JSON"},
        BadDeferred{
            "UnknownComponentType",
            R"({"root": {"name": "Choice", "children": [{"name": "D", "components": [{"type": "Sparkler"}]}]}})",
            "layouts/Choice.json at /root/children/0/components/0/type: unknown component type 'Sparkler'"},
        BadDeferred{"ReferenceToTheWrongKind",
                    R"({"root": {"name": "Choice", "components": [{"type": "Panel", "picture": "D"}],
                        "children": [{"name": "D"}]}})",
                    "layouts/Choice.json at /root/components/0/picture: object 'D' has no PictureWidget"},
        BadDeferred{"RootOfAnotherName", R"({"root": {"name": "Elsewhere"}})",
                    "layouts/Choice.json at /root/name: the root is named 'Elsewhere' but the deferred include "
                    "expects 'Choice'"},
        BadDeferred{"RootWithAPlace", R"({"root": {"name": "Choice", "position": [3, 3]}})",
                    "layouts/Choice.json at /root: the root of a deferred layout has only a name"},
        BadDeferred{"RootThatIsDeferredItself", R"({"root": {"include": "Choice", "deferred": true}})",
                    "layouts/Choice.json at /root: the root of a deferred layout has only a name"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
