// The entry point: the command line is ignored.
#include "ui/startup.h"

int main(int, char**) { return runProgram(); }
