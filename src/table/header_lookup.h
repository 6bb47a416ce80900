// Looking a column up by its header name, ignoring case.
#pragma once

#include <string>

class CsvTable;

// The first column at or after startCol whose header name (as stored, not
// the letters shown for an empty one) contains name, both case-folded; -1
// when none does or startCol is not below the number of header names. An
// empty name matches the first column tested. startCol must not be negative.
int findHeaderColumn(const CsvTable& table, const std::string& name, int startCol);
