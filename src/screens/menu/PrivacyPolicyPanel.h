#pragma once
// The privacy policy: the text of its layout, closed with OK.
#include "core/BasePanel.h"

class PrivacyPolicyPanel : public BasePanel {
public:
    static void describe(qe::TypeBuilder<PrivacyPolicyPanel>& t);
    std::string_view typeName() const override { return "PrivacyPolicyPanel"; }

    void OnOkButtonClicked();
};
