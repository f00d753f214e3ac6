// Every text of every layout in every language, as its label draws it (the words of the language,
// the font at its size, placed on its origin by the video), stays inside the label's box; and the
// box (the text, for a label without one) lies wholly on the picture of its control or wholly beside
// it, and clear of the other pictures and texts drawn in its control or row: a button's icon and
// tick, the button at the end of a row. Sizes alone cannot show a box laid over an icon: this test
// places both, the pictures by the pixels they really cover.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <sstream>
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
#include "platform/Video.h"

namespace fs = std::filesystem;

namespace {

const fs::path kData = QUILTORA_DATA_DIR;

// Every layout by the name the library reads it by ("MainMenu", "Garments/Cutting/GirlFrocks1").
std::vector<std::string> layoutNames() {
    std::vector<std::string> out;
    const fs::path root = kData / "layouts";
    for (auto& entry : fs::recursive_directory_iterator(root)) {
        if (entry.path().extension() != ".json") continue;
        std::string name = fs::relative(entry.path(), root).replace_extension().generic_string();
        out.push_back(name);
    }
    std::sort(out.begin(), out.end());
    return out;
}

std::string show(const qe::Box& b) {
    std::ostringstream s;
    s << "[" << b.x0 << ".." << b.x1 << " x " << b.y0 << ".." << b.y1 << "]";
    return s.str();
}

bool overlap(const qe::Box& a, const qe::Box& b) {
    return a.x0 < b.x1 && b.x0 < a.x1 && a.y0 < b.y1 && b.y0 < a.y1;
}

// Inside, give or take the half pixel a centred text is rounded by.
bool inside(const qe::Box& inner, const qe::Box& outer) {
    constexpr float kSlack = 0.5f;
    return inner.x0 >= outer.x0 - kSlack && inner.x1 <= outer.x1 + kSlack && inner.y0 >= outer.y0 - kSlack &&
           inner.y1 <= outer.y1 + kSlack;
}

// Drawn later means drawn over: by render queue, then depth (equal ones in scene order, and a
// control's pictures come after its face).
bool drawnBeneath(const qe::Widget& w, const qe::Widget& face) {
    if (w.renderQueue() != face.renderQueue()) return w.renderQueue() < face.renderQueue();
    return w.depth < face.depth;
}

// A picture of a label's control or row, measured in the control's own units.
struct Beside {
    std::string where;
    qe::Box box;
};

class TextPlacement : public testkit::HeadlessRun {
protected:
    void SetUp() override {
        testkit::HeadlessRun::SetUp();
        run = std::make_unique<app::Run>(options, hooks, kData, prefsDir);
        std::string error;
        ASSERT_TRUE(run->start(error)) << error;
    }
    void TearDown() override {
        run.reset();
        testkit::HeadlessRun::TearDown();
    }

    // The transform of `o` in the units of `frame`, one of its ancestors (or itself).
    static qe::Affine within(const qe::Object& frame, const qe::Object& o) {
        return frame.worldMatrix().inverse() * o.worldMatrix();
    }

    // The pictures of a label's control (the label's parent): its face (the control's own picture,
    // which the text is written on or is a caption to), the other pictures of the control drawn
    // over the face, switched off ones too (a tick that shows after a tap), and those drawn beneath
    // it. They are the same in every language: measured once.
    struct Pictures {
        std::vector<Beside> face, beside, beneath;
    };
    const Pictures& picturesOf(const qe::Object& control) {
        auto [it, fresh] = m_pictures.try_emplace(&control);
        if (!fresh) return it->second;
        Pictures& out = it->second;
        qe::Video& video = run->video();
        const qe::PictureWidget* faceWidget = control.get<qe::PictureWidget>();
        auto measure = [&](const qe::Object& o, const qe::PictureWidget& p, qe::Box& b) {
            qe::DrawPicture d;
            return p.restingDraw(within(control, o), 1, d) && video.visibleBox(d, b);
        };
        for (auto& c : control.components()) {
            auto* p = dynamic_cast<const qe::PictureWidget*>(c.get());
            if (qe::Box b; p && measure(control, *p, b)) out.face.push_back({control.path(), b});
        }
        std::function<void(const qe::Object&)> walk = [&](const qe::Object& o) {
            for (auto& c : o.components()) {
                auto* p = dynamic_cast<const qe::PictureWidget*>(c.get());
                if (qe::Box b; p && measure(o, *p, b)) {
                    const bool under = faceWidget && drawnBeneath(*p, *faceWidget);
                    (under ? out.beneath : out.beside).push_back({o.path() + " (" + p->picture->path() + ")", b});
                }
            }
            for (auto& child : o.children()) walk(*child);
        };
        for (auto& child : control.children()) walk(*child);
        return out;
    }

    // The other texts of the label's control, in the language in use: their boxes, or their texts
    // where they have none. A shadow, which writes the same words under the text, is left out.
    std::vector<Beside> otherTexts(const qe::Label& label, const qe::Object& control) {
        std::vector<Beside> out;
        std::function<void(const qe::Object&)> walk = [&](const qe::Object& o) {
            for (auto& c : o.components()) {
                auto* other = dynamic_cast<const qe::Label*>(c.get());
                if (!other || other == &label) continue;
                const bool shadow =
                    label.key.empty() ? !label.text.empty() && other->text == label.text : other->key == label.key;
                if (shadow) continue;
                qe::Box b;
                qe::DrawText d;
                if (other->fitBox(within(control, o), b) ||
                    (other->restingDraw(within(control, o), 1, d) && run->video().textBox(d, b)))
                    out.push_back({o.path(), b});
            }
            for (auto& child : o.children()) walk(*child);
        };
        for (auto& child : control.children()) walk(*child);
        return out;
    }

    // Checks one label of a layout in the language in use.
    void check(const qe::Label& label) {
        const qe::Object& object = *label.object();
        const qe::Object* control = object.parent();
        if (!control) return;
        const std::string where = run->strings().language() + " " + object.path();
        const Pictures& pictures = picturesOf(*control);
        std::vector<Beside> beside = pictures.beside;

        qe::Box box;
        const bool boxed = label.fitBox(within(*control, object), box);
        qe::DrawText d;
        qe::Box text;
        const bool drawn = label.restingDraw(within(*control, object), 1, d) && run->video().textBox(d, text);
        if (!boxed && !drawn) return;
        if (drawn && boxed) {
            EXPECT_TRUE(inside(text, box))
                << where << ": \"" << d.text << "\" " << show(text) << " leaves its box " << show(box);
        }
        // The part of the label that must stay clear: its box, or its text where it has none.
        const qe::Box area = boxed ? box : text;
        const std::string what = boxed ? "the box " + show(box) : "\"" + d.text + "\" " + show(text);
        // Written on the control's picture, or a caption beside it: never half on it. What the face
        // covers does not show under a text written on it.
        bool onFace = false;
        for (const Beside& f : pictures.face) {
            EXPECT_TRUE(inside(area, f.box) || !overlap(area, f.box))
                << where << ": " << what << " is half on " << f.where << " " << show(f.box);
            onFace = onFace || inside(area, f.box);
        }
        if (!onFace) beside.insert(beside.end(), pictures.beneath.begin(), pictures.beneath.end());
        for (const Beside& b : beside) {
            EXPECT_FALSE(overlap(area, b.box))
                << where << ": " << what << " lies over " << b.where << " " << show(b.box);
        }
        for (const Beside& t : otherTexts(label, *control)) {
            EXPECT_FALSE(overlap(area, t.box))
                << where << ": " << what << " runs into the text of " << t.where << " " << show(t.box);
        }
    }

    std::unique_ptr<app::Run> run;
    std::map<const qe::Object*, Pictures> m_pictures;
};

TEST_F(TextPlacement, EveryTextOfEveryLayoutStaysInItsBoxAndClearOfThePicturesBesideItInEveryLanguage) {
    qe::LayoutLibrary& layouts = *run->world().services().layouts;
    int labels = 0;
    for (const std::string& code : run->strings().languages()) {
        ASSERT_TRUE(run->strings().setLanguage(code));
        for (const std::string& name : layoutNames()) {
            const qe::Object* root = layouts.prototype(name);
            ASSERT_NE(root, nullptr) << name;
            std::function<void(const qe::Object&)> walk = [&](const qe::Object& o) {
                for (auto& c : o.components())
                    if (auto* label = dynamic_cast<const qe::Label*>(c.get())) {
                        check(*label);
                        ++labels;
                    }
                for (auto& child : o.children()) walk(*child);
            };
            walk(*root);
        }
    }
    EXPECT_GT(labels, 0);
}

}  // namespace
