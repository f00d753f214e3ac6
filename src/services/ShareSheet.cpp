/*
 * Checks a share request, records it and then delivers it by the kind of run: headless stops at
 * the record, a browser offers the picture, and a desktop fills the clipboard and calls the
 * viewer.
 */
#include "services/ShareSheet.h"

#include "engine/World.h"
#include "platform/Browser.h"
#include "platform/Clipboard.h"
#include "platform/Log.h"
#include "platform/SystemViewer.h"

namespace fs = std::filesystem;

ShareSheet::ShareSheet()
    : viewer([](qe::Log& log, const fs::path& file, bool headless) {
          return qe::openFileInViewer(log, file, headless);
      }) {}

bool ShareSheet::Share(qe::Services& services, const fs::path& mediaPath, const std::string& subject,
                       const std::string& message, bool isImage, const std::string& authority) {
    qe::Log* log = services.log;
    std::error_code ec;
    if (!fs::is_regular_file(mediaPath, ec)) {
        if (log) log->error("Share: the file " + mediaPath.filename().string() + " does not exist");
        return false;
    }
    if (authority.empty()) {
        if (log) log->error("Share: no authority given");
        return false;
    }
    // Recorded after both checks and before delivery, so a refused request leaves the earlier one
    // in place.
    m_last = ShareRequest{mediaPath, subject, message, isImage, authority};
    if (log) log->info("Share: " + mediaPath.filename().string() + " \"" + subject + "\"");
    if (services.headless) return true;
    // Here the offer's own result is returned, so false can follow a recorded request.
    if (qe::kInBrowser) return log && qe::offerPicture(*log, mediaPath, mediaPath.filename().string(), true, subject, message);
    if (services.clipboard) services.clipboard->setText(message);
    // The viewer's result is not used; true means accepted, not opened.
    if (log && viewer) viewer(*log, mediaPath, false);
    return true;
}
