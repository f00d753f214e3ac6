#pragma once
// The sewing screen: the cut-out garment lies under the sewing machine and the player drags it under
// the fixed needle, seam after seam (the Needle on the machine decides the direction). At the end
// the finished garment is shown in its bright colour, and a final screen offers share, feedback,
// home and back to the section choice.
#include <string>
#include <vector>

#include "core/BasePanel.h"
#include "engine/Component.h"
#include "engine/ReflectFwd.h"

namespace qe {
class Object;
class PictureWidget;
class TweenPosition;
}  // namespace qe

class SewingPanel : public BasePanel {
public:
    static constexpr float kShareButtonsDelay = 0.7f;  // buttons hidden while a share picture is taken

    qe::PictureWidget* _cloth = nullptr;      // the cloth being sewn
    qe::PictureWidget* finalDress = nullptr;  // the finished garment
    qe::TweenPosition* needle = nullptr;      // the needle's stroke, running while the cloth is held
    qe::Object* buttons = nullptr;            // the final screen's buttons
    qe::Object* logos = nullptr;              // the logo shown instead of them on a share picture

    static void describe(qe::TypeBuilder<SewingPanel>& t);
    std::string_view typeName() const override { return "SewingPanel"; }
    void start() override;
    // The cloth in the chosen colour.
    void comingPictures(std::vector<qe::ComingPicture>& out) const override;

    void OnClothPressed();
    void OnClothReleased();
    // The cloth's touch area reports press and release as one event; this sends each to its handler.
    void OnClothPress(bool pressed);
    void OnShareButtonClicked();
    // The share itself, once a grown-up has passed the check.
    void ShareNow();
    void OnFeedBackClicked();
    void OnHomeButtonClicked();
    void OnBacktoSelectionClicked();
    void OnButtonsEnable();
    void LoadDress();

private:
    // The folder of the finished garment pictures for a section and garment type, e.g.
    // "Sewing/Girl/Frocks/"; empty for a type that the section does not have.
    static const char* FinishedGarmentFolder(int sectionSelected, const std::string& dressType);
};
