/*
 * Counts F1 presses in an SDL event watch and folds them into the shown flag when IsShown is
 * called, so the watch itself changes only an atomic counter. Sampling ignores that flag, so a
 * panel opened late can already show the frames sampled while it was hidden.
 */
#include "app/InspectorView.h"

#include "app/GameReport.h"
#include "app/RunSession.h"
#include "engine/core/Runtime.h"
#include "engine/render/FontLocator.h"
#include "engine/render/RenderStats.h"
#include "engine/render/UiRenderer.h"

namespace Quellbank::Host {
namespace {

// Columns line up in a monospaced font.
constexpr const char* InspectorFont = "DejaVu Sans Mono";

}  // namespace

InspectorView::InspectorView(bool shown, bool keyed) : shown_(shown), keyed_(keyed) {
    if (keyed_) {
        // SDL keeps this raw pointer, so the destructor must remove the same function and pointer
        // pair.
        SDL_AddEventWatch(&InspectorView::Watch, this);
    }
}

InspectorView::~InspectorView() {
    if (keyed_) {
        SDL_DelEventWatch(&InspectorView::Watch, this);
    }
}

int SDLCALL InspectorView::Watch(void* view, SDL_Event* event) {
    // A held key sends repeats, and only the first press counts.
    if (event->type == SDL_KEYDOWN && event->key.repeat == 0 &&
        event->key.keysym.scancode == SDL_SCANCODE_F1) {
        static_cast<InspectorView*>(view)->presses_.fetch_add(1);
    }
    return 0;
}

bool InspectorView::IsShown() {
    // Reading and zeroing in one step loses no press that arrives meanwhile. Two presses cancel
    // out, three toggle once.
    if (presses_.exchange(0) % 2 == 1) {
        shown_ = !shown_;
    }
    return shown_;
}

void InspectorView::AfterFrame(const RunSession& session) {
    inspector_.Sample(session.Runtime(), session.Timings());
}

void InspectorView::Draw(const Engine::Runtime& runtime, glm::ivec2 pixels) {
    if (!renderer_) {
        renderer_ =
            std::make_unique<Engine::Render::UiRenderer>(Engine::Render::FindFont(InspectorFont));
    }
    Engine::Render::RenderStats stats;
    renderer_->DrawOverlay(inspector_.Panel(pixels, EntityCounts(runtime)), pixels, stats);
}

}  // namespace Quellbank::Host
