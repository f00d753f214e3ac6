#pragma once
// The section screen after the main menu's play button: girl's garments (0), boy's garments (1)
// or repair (2). A tapped section covers the other two and makes them untouchable, the Next button
// shows, and Next goes on to the pattern book or the repair screen. The choice lives in the game
// manager's sectionSelected.
#include <vector>

#include "core/BasePanel.h"

namespace qe {
class Object;
class TouchArea;
}  // namespace qe

class SelectionScreenPanel : public BasePanel {
public:
    std::vector<qe::Object*> unableSection;  // grey cover of each section, by section code
    std::vector<qe::TouchArea*> _label;      // touch area of each section's control, by section code
    qe::Object* nextBtn = nullptr;

    static void describe(qe::TypeBuilder<SelectionScreenPanel>& t);
    std::string_view typeName() const override { return "SelectionScreenPanel"; }
    void start() override;

    void OnSectionClicked(qe::Object* pressed);
    // Greys out one section: its cover shows and its touch area goes off.
    void UnableTheSection(int index);
    void OnNextBtnClicked();
};
