#include "app/Host.h"

#include <exception>

namespace Quellbank::Host {

int RunHost(std::span<const std::string> arguments, const HeadlessSetup& setup, std::ostream& out,
            std::ostream& err) {
    HostOptions options;
    try {
        options = ParseHostOptions(arguments);
    } catch (const UsageError& error) {
        err << "quellbank: " << error.what() << '\n';
        return 2;
    }
    if (options.Help) {
        out << HelpText();
        return 0;
    }
    if (!options.Headless) {
        err << "quellbank: the window is not built yet; run without one with "
               "`quellbank --headless --frames N` (see --help)\n";
        return 1;
    }
    try {
        RunHeadless(options, setup);
    } catch (const std::exception& error) {
        err << "quellbank: " << error.what() << '\n';
        return 1;
    }
    return 0;
}

}  // namespace Quellbank::Host
