#pragma once
// A whole run as an entry point sees it: however the program ends, how it ended.
#include <string>

#include "pc/virtual_pc.h"
#include "services/program.h"

namespace veldan {

struct RunEnd {
  int code = 0;
  // The message of an end by an error or a break (empty for a normal end), already
  // written on the PC's text screen on a line of its own.
  std::string message;
};

// Runs the program on `pc` to its end. An end by an error or a break closes the
// graphics screen and writes its message on the text screen, so that the last
// screen shows why the program ended.
RunEnd RunToEnd(Program& program, VirtualPc& pc);

}  // namespace veldan
