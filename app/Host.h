#pragma once

#include <ostream>
#include <span>
#include <string>

#include "app/HeadlessRun.h"

namespace Quellbank::Host {

// The whole command: options, help, the headless run and its errors. Returns
// the exit status: 0 for a run that went as asked, 1 for one that could not be
// made or, headless or drawing pictures, logged an error (its report is still
// written), 2 for a command line that cannot be followed.
int RunHost(std::span<const std::string> arguments, const HeadlessSetup& setup, std::ostream& out,
            std::ostream& err);

}  // namespace Quellbank::Host
