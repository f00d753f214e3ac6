#pragma once
// The share facility, desktop edition. Windowed, the message goes to the clipboard and the picture
// is opened in the system's viewer; headless, the request is only recorded. Both log it.
#include <filesystem>
#include <functional>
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
    ShareSheet();

    // Shows the share "dialog" for the file. Refused (false, with an error in the log) when the file
    // does not exist or the authority is empty.
    bool Share(qe::Services& services, const std::filesystem::path& mediaPath, const std::string& subject,
               const std::string& message, bool isImage, const std::string& authority);

    // The last request that was accepted.
    const std::optional<ShareRequest>& lastRequest() const { return m_last; }

    // Opens the picture (windowed runs); tests replace it.
    std::function<bool(qe::Log&, const std::filesystem::path&, bool headless)> viewer;

private:
    std::optional<ShareRequest> m_last;
};
