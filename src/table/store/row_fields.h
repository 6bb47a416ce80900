// Allocation-light field helpers over row strings (views into the row).
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

// Splits a row at every 0xFA into views of it; "" gives one empty field.
void splitRowViews(std::string_view row, std::vector<std::string_view>& fields);
// The first fields of a row, at most limit of them; the rest is not scanned.
void splitRowViews(std::string_view row, std::vector<std::string_view>& fields, size_t limit);
// Offsets of the first separators of row, at most limit of them, into ends;
// returns how many there are. Field f then spans from just after separator
// f-1 (or the row's start) to separator f (or the row's end, f = found).
size_t findSeparators(std::string_view row, size_t* ends, size_t limit);
// Appends empty fields until there are at least count.
void padFieldViews(std::vector<std::string_view>& fields, int count);
// Drops empty fields from the end of a row while it holds more than
// atLeast (1 or more) fields: in a store whose column c is field c they
// read as the empty cells they stood for, so a short row stays short.
void dropTrailingEmptyFields(std::string& row, size_t atLeast);
void dropTrailingEmptyFields(std::vector<std::string_view>& fields, size_t atLeast);
// count separators (none for a count below 1): the tail that adds count
// empty fields to a row, or a row of count+1 empty fields.
std::string fieldSeparators(int count);
// Joins the fields with 0xFA between neighbours into out (replacing it);
// the fields must not point into out.
void joinFieldViews(const std::vector<std::string_view>& fields, std::string& out);
