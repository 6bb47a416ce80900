// Connects the toolkit-free model to the interface.
#pragma once

#include <string>

// Installs the model hooks: the reader's progress text goes into the current
// window's status line, and the sort's event pass runs Fl::check.
void installModelHooks();

// The hooks themselves (tests call them directly).
void showModelStatus(const std::string& text);
void processToolkitEvents();
