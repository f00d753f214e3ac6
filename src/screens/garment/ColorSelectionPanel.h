#pragma once
// The colour screen: the player picks the cloth colour from six swatches, lays the measuring tape
// over the cloth and cuts the cloth in two with the scissors (their tip runs the cut by itself);
// the scissors then show the Next button, which leads to the cutting screen.
#include <vector>

#include "core/BasePanel.h"
#include "engine/Component.h"
#include "engine/ReflectFwd.h"

namespace qe {
class Object;
class PictureWidget;
}  // namespace qe

class ColorSelectionPanel : public BasePanel {
public:
    // The cloth pictures, coloured together: 0 the whole piece, 1 and 2 the two parts of the cut.
    std::vector<qe::PictureWidget*> _cloth;
    // Pointing hands: 0 on the tape item, 1 on the scissors item, 2 on the swatches.
    std::vector<qe::Object*> _gesture;
    // The tool bar: 0 the tape item, 1 the scissors item.
    std::vector<qe::Object*> mainGridItems;
    qe::Object* tapeOnScreen = nullptr;
    qe::Object* scissorOnScreen = nullptr;

    static void describe(qe::TypeBuilder<ColorSelectionPanel>& t);
    std::string_view typeName() const override { return "ColorSelectionPanel"; }
    void awake() override;

    void OnColorSelected(qe::Object* pressed);
    void OnTapeSelected();
    void OnScissorSelected();
    void OnNextBtnClicked();

private:
    void showGesture(size_t index, bool shown);
    void setItemTouch(size_t index, bool on);
};
