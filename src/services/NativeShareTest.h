#pragma once
// The share button's service: captures the screen at the end of the frame into "Quiltora.png" in
// the app's data folder (the preference folder) and hands it to the share facility with the
// invitation text and the marketplace link. Singleton<NativeShareTest>::Instance().
#include <filesystem>
#include <string>

#include "core/Singleton.h"
#include "services/ShareSheet.h"

class NativeShareTest : public Singleton<NativeShareTest> {
public:
    // The share facility this service hands its picture to.
    ShareSheet shareSheet;

    static void describe(qe::TypeBuilder<NativeShareTest>& t);
    std::string_view typeName() const override { return "NativeShareTest"; }
    void awake() override;
    void onDestroy() override;

    void OnShare();

    // The page of the game in the app marketplace.
    static std::string MarketLink();
    // The invitation text, a line feed, then the marketplace link.
    static std::string ShareMessage();
    static std::string ShareSubject();
    // The share file; empty when the run has no preference folder.
    std::filesystem::path ShareFilePath() const;

private:
    qe::Task TakeSSAndShare();
    bool m_fillsProbe = false;
};
