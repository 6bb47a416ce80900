/*
 * Turns a row string into views of its fields and back; the views own no text, so the row must
 * outlive them.
 */
#include "table/row_fields.h"

#include "table/csv_row_store.h"

void splitRowViews(std::string_view row, std::vector<std::string_view>& fields) {
  fields.clear();
  size_t start = 0;
  for (;;) {
    const size_t end = row.find(kFieldSeparator, start);
    if (end == std::string_view::npos) break;
    fields.push_back(row.substr(start, end - start));
    start = end + 1;
  }
  // Also runs after a trailing separator, so n separators give n + 1 fields.
  fields.push_back(row.substr(start));
}

void padFieldViews(std::vector<std::string_view>& fields, int count) {
  // Never shortens the list; a count of zero or less changes nothing.
  if (count > 0 && fields.size() < static_cast<size_t>(count)) fields.resize(static_cast<size_t>(count));
}

void joinFieldViews(const std::vector<std::string_view>& fields, std::string& out) {
  size_t length = fields.empty() ? 0 : fields.size() - 1;
  for (std::string_view field : fields) length += field.size();
  // The fields must not point into out, which is emptied before they are read.
  out.clear();
  out.reserve(length);
  for (size_t i = 0; i < fields.size(); ++i) {
    if (i) out.push_back(kFieldSeparator);
    out.append(fields[i]);
  }
}
