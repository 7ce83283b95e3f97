/*
 * Passes the command line to RunUiTests and returns its result as exit code.
 */
#include "RecordingInteraction.h"

int main(int argc, char** argv) { return RunUiTests(argc, argv); }
