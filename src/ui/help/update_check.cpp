/*
 * Decides whether the update server is asked for its version, and turns the reply into a stored
 * time and at most one notice. Consent and due time are settled first; then the fetch blocks the
 * caller, and only afterwards is the reply judged. The server address and the "lastUpdateCheck"
 * preference are what lasts from one check to the next.
 */
#include "ui/help/update_check.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <ctime>
#include <exception>

#include "text/text_helpers.h"
#include "ui/app/csv_application.h"
#include "ui/app/preferences.h"
#include "ui/document/document_command.h"
#include "ui/help/product.h"

namespace {

constexpr const char* kNoticeTitle = "Update Notice";

// Built at the first call, so the server can be read or set however early a caller runs.
UpdateServer& configuredServer() {
  static UpdateServer server{kUpdateHost, kUpdatePort};
  return server;
}

void tellUpdate(const std::string& html) { showNotice(kNoticeTitle, html, "Okay"); }

// Why the user's check found out nothing: the server was not reached or did
// not answer with the version.
std::string failureText(const VersionReply& reply) {
  const std::string start = "The update check failed: the update server ";
  switch (reply.failure) {
    case VersionReply::kUnreachable:
      return start + "could not be reached.";
    case VersionReply::kNoAnswer:
      return start + "did not answer.";
    case VersionReply::kTooLong:
      return start + "sent more than a version number.";
    // Reached when an answer came with a status other than 200: 404 ends in "answered with status
    // 404.", and a redirect shows its own 3xx code, as it is not followed.
    case VersionReply::kNone:
      break;
  }
  return start + "answered with status " + std::to_string(reply.status) + ".";
}

void answerReply(bool requested, const VersionReply& reply, int64_t now) {
  if (reply.failure != VersionReply::kNone || reply.status != 200) {
    // Nothing is stored, so the next start tries again.
    if (requested) tellUpdate(failureText(reply));
    return;
  }
  const bool newer = isOlderVersion(kProgramVersion, reply.body);
  if (newer) tellUpdate(updateNoticeHtml());
  // Stored after a newer version was announced too, so automatic checks repeat that notice every
  // three days at most, not at each start.
  appPreferences.set("lastUpdateCheck", std::to_string(now).c_str());
  if (!newer && requested) tellUpdate("No newer version available.");
}

}  // namespace

UpdateServer updateServer() { return configuredServer(); }

void setUpdateServer(const UpdateServer& server) { configuredServer() = server; }

int64_t storedCheckTime(const std::string& text) {
  const char* begin = text.c_str();
  char* end = nullptr;
  // strtoll sets errno on overflow but does not clear it on success; an older ERANGE would turn a
  // good time into 0.
  errno = 0;
  const long long value = std::strtoll(begin, &end, 10);
  if (end == begin || errno == ERANGE) return 0;
  return value;
}

bool automaticCheckIsDue(int64_t last, int64_t now) {
  // now - last could overflow for a stored time far in the past; this cannot.
  if (now < INT64_MIN + kUpdateCheckInterval) return false;
  // With now at 1000000, a last answer at 740800 is due and one at 740801 is not.
  return last <= now - kUpdateCheckInterval;
}

std::string updateNoticeHtml() {
  const std::string link = std::string(kSiteAddress) + "/?utm_source=appUpdateWindow&utm_medium=" + kProgramVersion;
  return "A newer version is available. Please visit <a href=\"" + link + "\">" + kSiteHost + "</a> to download it.";
}

void runUpdateCheck(bool requested, int64_t now) {
  if (!requested && !app.updatesAllowed) return;
  const int64_t last = storedCheckTime(CsvApplication::getPreference(appPreferences, "lastUpdateCheck", "0"));
  if (!requested && !automaticCheckIsDue(last, now)) return;
  answerReply(requested, fetchLatestVersion(updateServer()), now);
}

void CsvApplication::checkForUpdates(bool requested) {
  try {
    runUpdateCheck(requested, static_cast<int64_t>(std::time(nullptr)));
  } catch (const std::exception&) {
    if (requested) tellUpdate("The update check failed.");
  }
}

void checkForUpdatesCB(Fl_Widget*, void*) { app.checkForUpdates(true); }
