// Placeholder entry point until the document window exists: one empty window.
#include <FL/Fl.H>
#include <FL/Fl_Double_Window.H>

int main(int, char**) {
  Fl_Double_Window window(800, 600, "Quillset");
  window.end();
  window.show();
  return Fl::run();
}
