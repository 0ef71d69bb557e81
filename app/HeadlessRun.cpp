/*
 * Runs one session frame by frame, testing before each frame whether it is done, then returns its
 * finished report.
 */
#include "app/HeadlessRun.h"

#include "app/RunSession.h"

namespace Quellbank::Host {

nlohmann::json RunHeadless(const HostOptions& options, const HeadlessSetup& setup) {
    RunSession session(options, setup, RunSession::PreferenceStore::Fresh);
    while (!session.IsDone()) {
        session.RunFrame();
    }
    return session.Finish();
}

}  // namespace Quellbank::Host
