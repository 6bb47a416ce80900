// The flag commands of the Data menu. Each acts on the window that is
// current when it starts. Only deleting the flagged rows changes the table:
// it alone records an undo entry and marks the window modified.
#pragma once

// Flags every selected row of the table; flagged rows stay flagged.
void flagSelectedRows();
// Asks, then clears every flag; says so when no row is flagged.
void unflagRows();
// The flagged rows become the rows of the table that were not flagged.
void invertFlags();
// Asks, then deletes the flagged rows (with every row flagged, row 0
// stays) and clears every flag; says so when no row is flagged.
void deleteFlaggedRows();
