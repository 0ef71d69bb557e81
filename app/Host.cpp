#include "app/Host.h"

#include <exception>

#include "app/ContentCheck.h"
#include "app/WindowedRun.h"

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
    try {
        if (options.CheckContent) {
            return RunContentCheck(options, setup, out);
        }
        if (options.Headless) {
            RunHeadless(options, setup);
        } else {
            RunWindowed(options, setup);
        }
    } catch (const std::exception& error) {
        err << "quellbank: " << error.what() << '\n';
        return 1;
    }
    return 0;
}

}  // namespace Quellbank::Host
