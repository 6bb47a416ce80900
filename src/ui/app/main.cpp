// The entry point: the command line is ignored.
#include "ui/app/startup.h"

int main(int, char**) { return runProgram(); }
