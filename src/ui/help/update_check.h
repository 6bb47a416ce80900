// The update check: at start with the user's consent once three whole days
// have passed since the last answer, and whenever the user asks from the
// Help menu. Times are 64-bit seconds since 1970.
#pragma once

#include <cstdint>
#include <string>

#include "ui/help/version_fetch.h"

class Fl_Widget;

// Seconds that must lie between the last answer and an automatic check.
constexpr int64_t kUpdateCheckInterval = 3 * 86400;

// The server every check asks: our own update host on port 80 until
// setUpdateServer points the checks elsewhere (tests use a loopback server).
UpdateServer updateServer();
void setUpdateServer(const UpdateServer& server);

// The stored "lastUpdateCheck" text as a time: leading blanks skipped, the
// first base-10 number taken, anything after it ignored; a text without a
// number, or with one outside the 64-bit range, gives 0.
int64_t storedCheckTime(const std::string& text);
// At least three whole days lie between last and now; a last time after now
// holds the check back until three days after it. No overflow for any value.
bool automaticCheckIsDue(int64_t last, int64_t now);

// The HTML of the notice of a newer version, with the link to the web site.
std::string updateNoticeHtml();

// The check at the time now (the seam of the tests; checkForUpdates passes
// the clock). The automatic check (requested false) asks only with consent
// and when due, and says nothing unless a newer version exists. The user's
// check always asks and always answers: the notice, "No newer version
// available." when the server answered without one, or why it failed. An
// answer with status 200 stores now as "lastUpdateCheck".
void runUpdateCheck(bool requested, int64_t now);

// "&Help/&Check for Updates": the user's check.
void checkForUpdatesCB(Fl_Widget* widget, void* data);
