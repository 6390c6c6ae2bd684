// muralo-convert replay2gif RECORDING OUT.gif [--fps N] [--scale N] [--picture]: a time-lapse of
// a recorded session (tools/replay2gif.cpp). argv as muralo-convert got it, argv[1] the command.
#pragma once

int replay2gif(int argc, char** argv);
