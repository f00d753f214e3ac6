#pragma once
// The privacy policy: the text of its layout, closed with OK; the globe opens the full policy on
// the web, through the grown-ups' check.
#include "core/BasePanel.h"

class PrivacyPolicyPanel : public BasePanel {
public:
    static void describe(qe::TypeBuilder<PrivacyPolicyPanel>& t);
    std::string_view typeName() const override { return "PrivacyPolicyPanel"; }

    void OnOkButtonClicked();
    void OnWebButtonClicked();
};
