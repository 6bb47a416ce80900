/*
 * Reads stored preference text through temporary buffers and keeps the list of recent files in
 * order. The list changes in memory only; writing it to a store is a separate step.
 */
#include "ui/app/preferences.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "ui/app/csv_application.h"

namespace {
constexpr size_t kMaxRecentFiles = 9;
}  // namespace

std::string CsvApplication::getPreference(Fl_Preferences& store, std::string key, std::string defaultValue) {
  // The extra byte leaves room for the terminating zero after a value of full length.
  std::vector<char> buffer(kPreferenceValueLimit + 1, '\0');
  store.get(key.c_str(), buffer.data(), defaultValue.c_str(), static_cast<int>(buffer.size()));
  return std::string(buffer.data());
}

void CsvApplication::addRecentFile(std::string path) {
  // Erasing the path first turns a repeated entry into a move: with a, b, c in the list, adding c
  // gives c, a, b. Paths are compared as plain text.
  recentFiles.erase(std::remove(recentFiles.begin(), recentFiles.end(), path), recentFiles.end());
  recentFiles.insert(recentFiles.begin(), path);
  if (recentFiles.size() > kMaxRecentFiles) recentFiles.resize(kMaxRecentFiles);
}

std::string readWholePreference(Fl_Preferences& store, const std::string& key) {
  // size() counts the stored form, which is never shorter than the value.
  const int stored = store.size(key.c_str());
  // A missing key and an empty value both end here.
  if (stored <= 0) return "";
  std::vector<char> buffer(static_cast<size_t>(stored) + 1, '\0');
  store.get(key.c_str(), buffer.data(), "", static_cast<int>(buffer.size()));
  return std::string(buffer.data());
}

std::string userPreferenceFilePath(const std::string& application) {
#ifdef _WIN32
  const char* folder = std::getenv("APPDATA");
  if (folder == nullptr || *folder == '\0') return "";
  return std::string(folder) + "/" + kPreferenceVendor + "/" + application + ".prefs";
#else
  const char* home = std::getenv("HOME");
  if (home == nullptr || *home == '\0') return "";
  return std::string(home) + "/.fltk/" + kPreferenceVendor + "/" + application + ".prefs";
#endif
}
