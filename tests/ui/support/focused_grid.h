// The fixture of the grid's input tests: a fresh document window whose grid
// has the focus, as after a click into it.
#pragma once

#include <gtest/gtest.h>

#include "table/csv_table.h"
#include "ui/document/csv_grid.h"
#include "ui/document/csv_window.h"
#include "ui/support/saving_test_support.h"

class FocusedGrid : public testing::Test {
 protected:
  void SetUp() override {
    record = &opened.open();
    grid = record->grid;
    table = record->table;
    grid->take_focus();
  }

  TestWindows opened;
  CsvWindow* record = nullptr;
  CsvGrid* grid = nullptr;
  CsvTable* table = nullptr;
};
