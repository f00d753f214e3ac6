#pragma once
// The cutting screen: the chalk button brings the chalk and switches on the template of the chosen
// garment; the chalk marks its four dots in order, then the scissors button opens; the scissors cut
// along the cutting dots, the pieces of cloth fall away and the cut-out garment is left. Next goes
// on to the sewing screen.
#include <string>
#include <vector>

#include "core/BasePanel.h"
#include "engine/Component.h"
#include "engine/ReflectFwd.h"

namespace qe {
class Object;
class PictureWidget;
}  // namespace qe
class GameManager;

class DressCuttingPanel : public BasePanel {
public:
    std::vector<qe::Object*> mainGridItems;         // the tool buttons: 0 chalk, 1 scissors
    std::vector<qe::Object*> mainGridItemsGesture;  // their pointing hands, same order
    std::vector<qe::Object*> screenItems;           // the tools on the screen: 0 chalk, 1 scissors
    // Garment templates by section and type; garment "1" is element 0.
    std::vector<qe::Object*> frocks, shirts, shorts, pants;         // girl's section
    std::vector<qe::Object*> tops, boyShirts, boyShorts, boyPants;  // boy's section
    qe::PictureWidget* bgCloth = nullptr;                           // the plain cloth of the opening and the chalk step

    static void describe(qe::TypeBuilder<DressCuttingPanel>& t);
    std::string_view typeName() const override { return "DressCuttingPanel"; }
    void start() override;
    // The chosen garment's template, which the chalk switches on.
    void extraPictures(const qe::Affine& root, std::vector<qe::WarmTree>& out) const override;
    // The plain cloth in the chosen colour.
    void comingPictures(std::vector<qe::ComingPicture>& out) const override;

    void OnChalkSelected();
    void OnScissorSelected();
    void OnNextBtnClicked();
    // Called by the chalk when its circuit is closed.
    void ActiveScissor();
    // Called by the scissors when the cut is done.
    void ShowFinalDress();

    // The template switched on by LoadDress (for tests and tools).
    qe::Object* loadedTemplate() const;

private:
    // Switches on the chosen garment's template and colours it; false when a step failed.
    bool LoadDress();
    // The template of the garment chosen in the game manager, or nullptr: with the reason in `why`,
    // or none when the section and type have no templates here.
    qe::Object* chosenTemplate(const GameManager& gm, std::string& why) const;
    void showGesture(size_t index, bool shown);
    void setItemTouch(size_t index, bool on);
    void showScreenItem(size_t index);

    qe::Object* separateCloth = nullptr;
    qe::Object* separateCloth1 = nullptr;
    qe::Object* chalkDots = nullptr;
    qe::Object* cuttingDots = nullptr;
    qe::Object* finalDress = nullptr;
    mutable const qe::Object* m_templateRefused = nullptr;  // a template that could not be loaded is not tried again
};
