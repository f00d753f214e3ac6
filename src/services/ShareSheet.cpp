/*
 * Checks a share request, records it and passes the picture to the system viewer.
 */
#include "services/ShareSheet.h"

#include "engine/World.h"
#include "platform/Log.h"
#include "platform/SystemViewer.h"

namespace fs = std::filesystem;

bool ShareSheet::Share(qe::Services& services, const fs::path& mediaPath, const std::string& subject,
                       const std::string& message, bool isImage, const std::string& authority) {
    qe::Log* log = services.log;
    std::error_code ec;
    // The error_code form does not throw; a path that cannot be examined is refused like a missing
    // one, and so is a folder.
    if (!fs::is_regular_file(mediaPath, ec)) {
        if (log) log->error("Share: the file " + mediaPath.filename().string() + " does not exist");
        return false;
    }
    if (authority.empty()) {
        if (log) log->error("Share: no authority given");
        return false;
    }
    // Recorded before the viewer is asked, so lastRequest() names this file even if the viewer
    // then fails. A run without a viewer counts as success.
    m_last = ShareRequest{mediaPath, subject, message, isImage, authority};
    if (log) log->info("Share: " + mediaPath.filename().string() + " \"" + subject + "\"");
    return !services.viewer || services.viewer->sharePicture(mediaPath, subject, message, services.clipboard);
}
