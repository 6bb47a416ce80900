// Running a macro from the macro window, and its loop skeleton.
#include <cstdio>
#include <string>
#include <vector>

#include <FL/Fl.H>
#include <FL/Fl_Text_Buffer.H>
#include <FL/Fl_Text_Display.H>
#include <FL/Fl_Text_Editor.H>

#include "macro/macro_engine.h"
#include "ui/app/csv_application.h"
#include "ui/document/csv_grid.h"
#include "ui/document/csv_window.h"
#include "ui/document/document_command.h"
#include "ui/edit/table_before_run.h"
#include "ui/macro/macro_window.h"
#include "ui/widgets/buffer_text.h"
#include "ui/widgets/stoppable_run.h"

namespace {

// Set while a run is under way: the event passes before it could start a
// second one, which would withdraw the wrong undo entry.
bool macroRunning = false;

const char kMacroStopped[] = "Macro stopped.\n";

class RunningMacro {
 public:
  RunningMacro() { macroRunning = true; }
  ~RunningMacro() { macroRunning = false; }
  RunningMacro(const RunningMacro&) = delete;
  RunningMacro& operator=(const RunningMacro&) = delete;
};

// What a run that writes no cell puts back.
struct DocumentMarks {
  bool modified = false;
  bool modifiedWhileUndoOff = false;
  bool hasContent = false;
  bool snapshotPushed = false;
};

DocumentMarks markForRun(CsvWindow& record) {
  const DocumentMarks before{record.isModified(), record.modifiedWhileUndoOff, record.hasContent(),
                             !record.isUndoDisabled()};
  record.pushTableUndo("Execute Macro");
  markChanged(record);
  return before;
}

void restoreMarks(CsvWindow& record, const DocumentMarks& before) {
  if (before.snapshotPushed) record.discardLastUndo();
  record.setModified(before.modified);
  record.modifiedWhileUndoOff = before.modifiedWhileUndoOff;
  record.setHasContent(before.hasContent);
}

MacroResult runOn(CsvWindow& record, const std::string& script, Fl_Text_Buffer* output) {
  const std::vector<int> s = record.grid->getSelection();  // top, left, bottom, right
  MacroBounds bounds;
  bounds.colMax = s[3];
  bounds.rowMax = s[2];
  bounds.colMin = s[1];
  bounds.rowMin = s[0];
  return macroEngine().run(record.table, bounds, script,
                           [output](const std::string& text) { output->append(text.c_str()); });
}

void showOutcome(CsvWindow& record, const MacroResult& result, const DocumentMarks& before, Fl_Text_Buffer* output) {
  if (result.status == -1) output->text(result.message.c_str());
  // A script that failed after writing cells keeps its snapshot, so that
  // Undo brings the table back; one that wrote nothing leaves no trace.
  if (!macroEngine().tableChanged()) restoreMarks(record, before);
  output->append("Done.\n");
}

}  // namespace

void executeMacroCB(Fl_Widget*, void* data) {
  auto* refs = static_cast<MacroRunRefs*>(data);
  Fl_Text_Buffer* output = refs->output->buffer();
  CsvWindow* document = currentDocument();
  if (macroRunning || document == nullptr) return;
  RunningMacro running;
  CsvWindow& record = *document;
  const std::string script = bufferText(refs->buffer);
  std::fflush(stdout);
  MacroResult result;
  DocumentMarks before;
  {
    LongOperation operation(record, "Executing Macro ...");
    TableBeforeRun tableBefore(record);
    before = markForRun(record);
    output->text("Executing macro ...\n");
    Fl::check();
    {
      StoppableRun stoppable;
      result = runOn(record, script, output);
    }
    // A stopped macro leaves nothing behind, no undo entry either.
    if (result.stopped) tableBefore.restore();
  }
  if (result.stopped) {
    output->append(kMacroStopped);
  } else {
    showOutcome(record, result, before, output);
  }
  record.grid->redraw();
  Fl::check();
}

void insertLoopCB(Fl_Widget*, void* data) {
  auto* refs = static_cast<MacroRunRefs*>(data);
  refs->buffer->insert(refs->editor->insert_position(), "for( r = 0; r<_ROWS; ++r) {\n}");
}
