#include "app/HeadlessRun.h"

#include "app/RunSession.h"

namespace Quellbank::Host {

nlohmann::json RunHeadless(const HostOptions& options, const HeadlessSetup& setup) {
    RunSession session(options, setup, RunSession::PreferenceStore::Stored);
    std::uint64_t frames = 0;
    while (!session.IsDone(frames)) {
        session.Runtime().RunFrame();
        ++frames;
    }
    return session.Finish(frames);
}

}  // namespace Quellbank::Host
