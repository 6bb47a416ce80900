// Allocation-light field helpers over row strings (views into the row).
#pragma once

#include <string>
#include <string_view>
#include <vector>

// Splits a row at every 0xFA into views of it; "" gives one empty field.
void splitRowViews(std::string_view row, std::vector<std::string_view>& fields);
// Appends empty fields until there are at least count.
void padFieldViews(std::vector<std::string_view>& fields, int count);
// Joins the fields with 0xFA between neighbours into out (replacing it).
void joinFieldViews(const std::vector<std::string_view>& fields, std::string& out);
