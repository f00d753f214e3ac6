#pragma once
// The share button's service: captures the screen at the end of the frame into a picture of its
// own, named like a photo, in the "Shared" folder of the app's data folder (the preference
// folder), and hands it to the share facility with the invitation text and the marketplace link.
// Every shared picture is kept. Singleton<NativeShareTest>::Instance().
#include <ctime>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "core/Singleton.h"
#include "engine/ScenarioProbesFwd.h"
#include "services/ShareSheet.h"

namespace qe {
struct FileCalls;
}

class NativeShareTest : public Singleton<NativeShareTest> {
public:
    // The share facility this service hands its picture to.
    ShareSheet shareSheet;
    // The local date and time a shared picture is named after; tests fix it.
    std::function<std::tm()> localTime;
    // The system calls the picture is written with; unset, the system's own. Tests make them fail.
    std::shared_ptr<const qe::FileCalls> fileCalls;

    NativeShareTest();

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
    // The folder of the shared pictures; empty when the run has no preference folder.
    std::filesystem::path ShareFolder() const;
    // The file the last share request named ("" before the first), for a scenario to ask.
    static constexpr qe::ProbeKey<std::string()> kLastSharedProbe{"last shared file"};

private:
    qe::Task TakeSSAndShare();
    qe::ProbeAnswer m_lastSharedProbe;
};
