#pragma once
// The share facility, desktop edition: the request is checked, recorded and logged, and the picture
// handed to the system's viewer (platform/SystemViewer.h), which shows it as the run can.
#include <filesystem>
#include <optional>
#include <string>

namespace qe {
class Log;
struct Services;
}  // namespace qe

struct ShareRequest {
    std::filesystem::path mediaPath;
    std::string subject;
    std::string message;
    bool isImage = false;
    std::string authority;
};

class ShareSheet {
public:
    // Shows the share "dialog" for the file. Refused (false, with an error in the log) when the file
    // does not exist or the authority is empty.
    bool Share(qe::Services& services, const std::filesystem::path& mediaPath, const std::string& subject,
               const std::string& message, bool isImage, const std::string& authority);

    // The last request that was accepted.
    const std::optional<ShareRequest>& lastRequest() const { return m_last; }

private:
    std::optional<ShareRequest> m_last;
};
