// "Jump to Previous Flagged Row" and "Jump to Next Flagged Row" of the View menu.
#pragma once

// Selects the cell of the next (or previous) flagged row after (before) the
// selection's top row, wrapping around, in the selection's left column, and
// scrolls it into view. Says so when no row is flagged; does nothing when
// that flag lies outside the table.
void jumpToFlaggedRow(bool next);
