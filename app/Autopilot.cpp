#include "app/Autopilot.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "app/RideLine.h"
#include "engine/core/Runtime.h"
#include "engine/ui/Button.h"
#include "engine/ui/UiRect.h"
#include "game/Environment.h"

namespace Quellbank::Host {
namespace {

// The farthest the rafts are slid in one frame: quick, and still a drag a
// hand could make.
constexpr float MostShiftPerFrame = 0.5f;
// Closer than this the raft is where it should be.
constexpr float Aligned = 0.01f;
// A raft's lane wraps at ±40 from its middle; a slide that would wrap it
// drops the crowd in the water.
constexpr float LaneEdge = 39.5f;
// The finger is lifted and put down again before it leaves this part of the
// screen's width.
constexpr float FingerLow = 0.1f;
constexpr float FingerHigh = 0.9f;
// Past a river's far end by this much, a runner is clear of its rafts.
constexpr float ClearOfRafts = 1.0f;
// The ride's slide ends this far before the far jump, which a runner's
// collider reaches before its centre does.
constexpr float ExitMargin = 1.0f;
// The first drag, made to see how far the rafts go.
constexpr float ProbePixels = 4.0f;
// A press on a button that is still shown this many frames later is made again.
constexpr std::uint64_t RetapFrames = 30;
// How long a demo lets the result screen be seen before it plays on.
constexpr std::uint64_t ResultShownFrames = 150;

bool Shown(const Engine::Ref<Engine::Button>& button) {
    return button && button->Object().ActiveInHierarchy() && button->IsInteractable();
}

void Tap(const Engine::Button& button, Engine::Input& input) {
    const Engine::Ref<Engine::UiRect> rect = button.GetComponent<Engine::UiRect>();
    if (!rect) {
        return;
    }
    input.MovePointer(rect->WorldRect().Center());
    // A press and a release within one frame is a click.
    if (input.PressPointer()) {
        input.ReleasePointer();
    }
}

}  // namespace

Autopilot::Autopilot(Engine::Runtime& runtime, Engine::InputSource* person,
                     std::function<bool()> personActs)
    : runtime_(&runtime), person_(person), personActs_(std::move(personActs)) {}

void Autopilot::Poll(std::uint64_t frame, Engine::Input& input) {
    if (!handedOver_ && personActs_ && personActs_()) {
        handedOver_ = true;
        LetGo(input);
    }
    if (person_ != nullptr) {
        person_->Poll(frame, input);
    }
    if (handedOver_ || !runtime_->HasScene()) {
        return;
    }
    if (!environment_) {
        // A new scene (the first, or a restart): everything seen is gone.
        environment_ = runtime_->ActiveScene().FindObjectOfType<Environment>();
        course_.reset();
        river_ = -1;
        line_.reset();
        watchedRaft_ = {};
        if (!environment_) {
            return;
        }
    }
    TapButtons(frame, input);

    const Engine::Ref<AgentsContainer>& container = environment_->AgentsContainer();
    if (!container) {
        return;
    }
    const SeenCrowd crowd = LookAtCrowd(container->GetTransform());
    if (crowd.Count == 0) {
        return;
    }
    if (!course_) {
        course_ = LookAtCourse(runtime_->ActiveScene(), container->GetTransform());
    }
    if (lastMove_ != 0.0f && watchedRaft_) {
        const float slid = watchedRaft_->Position().x - raftBefore_;
        // A raft that wrapped round its lane in that frame tells nothing.
        if (std::abs(slid) > 1.0e-6f && std::abs(slid) < 20.0f) {
            gain_ = slid / lastMove_;
        }
    }
    Drag(Steering(crowd), input);
}

void Autopilot::TapButtons(std::uint64_t frame, Engine::Input& input) {
    const Engine::Ref<Engine::Button>& start = environment_->CanvasEnv().StartGameButton();
    if (Shown(start) && (!tapped_ || frame >= lastTap_ + RetapFrames)) {
        Tap(*start, input);
        tapped_ = true;
        lastTap_ = frame;
    }
    if (!playOn_) {
        return;
    }
    const Engine::Ref<Engine::Button>& restart = environment_->CanvasEnv().RestartGameButton();
    if (!Shown(restart)) {
        restartShown_ = 0;
        return;
    }
    if (restartShown_ == 0) {
        restartShown_ = frame + 1;
    } else if (frame + 1 >= restartShown_ + ResultShownFrames) {
        Tap(*restart, input);
        restartShown_ = 0;
    }
}

float Autopilot::Steering(const SeenCrowd& crowd) {
    const std::vector<SeenRiver>& rivers = course_->Rivers;
    // A river is behind the crowd once its last runner is off the rafts: until
    // then a raft can still pick up a runner that has not jumped yet, and carry
    // the crowd with it.
    const auto ahead = std::find_if(rivers.begin(), rivers.end(), [&](const SeenRiver& river) {
        return river.End + ClearOfRafts > crowd.Back;
    });
    if (ahead == rivers.end()) {
        return 0.0f;
    }
    const int index = static_cast<int>(ahead - rivers.begin());
    if (index != river_) {
        river_ = index;
        line_.reset();
    }
    const SeenRiver& river = *ahead;
    if (!river.Rafts.empty() && !watchedRaft_) {
        watchedRaft_ = river.Rafts.front().Body;
    }
    if (crowd.Front < river.Boarded) {
        return AlignRaft(river, crowd);
    }
    // Jumping off: still, so that no runner is carried off the line.
    if (crowd.Front >= river.Exit - ExitMargin) {
        return 0.0f;
    }
    // On a raft: it carries the crowd wherever it slides.
    if (!line_) {
        float to = std::numeric_limits<float>::lowest();
        if (ahead + 1 != rivers.end()) {
            to = (ahead + 1)->Start;
        } else {
            for (const WorldBox& ground : course_->Ground) {
                to = std::max(to, ground.Max.z);
            }
        }
        line_ = ChooseLine(*course_, crowd, river.Exit, to);
    }
    float shift = *line_ - crowd.X;
    // The raft under the crowd must stay inside its lane.
    const SeenRaft* carrier = nullptr;
    for (const SeenRaft& raft : river.Rafts) {
        if (raft.Body &&
            (carrier == nullptr || std::abs(raft.Body->Position().x - crowd.X) <
                                       std::abs(carrier->Body->Position().x - crowd.X))) {
            carrier = &raft;
        }
    }
    if (carrier != nullptr) {
        const float local = carrier->Body->LocalPosition().x;
        shift = std::clamp(shift, -LaneEdge - local, LaneEdge - local);
    }
    return std::abs(shift) < Aligned ? 0.0f
                                     : std::clamp(shift, -MostShiftPerFrame, MostShiftPerFrame);
}

float Autopilot::AlignRaft(const SeenRiver& river, const SeenCrowd& crowd) const {
    float best = std::numeric_limits<float>::max();
    for (const SeenRaft& raft : river.Rafts) {
        if (!raft.Body) {
            continue;
        }
        const float gap = crowd.X - raft.Body->Position().x;
        // Slid that far, it would wrap round its lane on the way.
        if (std::abs(raft.Body->LocalPosition().x + gap) > LaneEdge) {
            continue;
        }
        if (std::abs(gap) < std::abs(best)) {
            best = gap;
        }
    }
    if (std::abs(best) < Aligned || best == std::numeric_limits<float>::max()) {
        return 0.0f;
    }
    return std::clamp(best, -MostShiftPerFrame, MostShiftPerFrame);
}

void Autopilot::Drag(float shift, Engine::Input& input) {
    const glm::vec2 screen = runtime_->ScreenSize();
    lastMove_ = 0.0f;
    switch (finger_) {
        case Finger::Up:
        case Finger::Lifted:
            at_ = {screen.x * 0.5f, screen.y * 0.3f};
            fingerId_ = (fingerId_ + 1) % 1000;
            if (input.TouchDown(fingerId_, at_)) {
                finger_ = Finger::Down;
            }
            return;
        case Finger::Resting:
            // Lifted after a frame without a move, so the rafts keep still
            // rather than coast on the last move.
            input.TouchUp(fingerId_);
            finger_ = Finger::Lifted;
            return;
        case Finger::Down:
            break;
    }
    if (shift == 0.0f || !input.FindTouch(fingerId_)) {
        return;
    }
    float pixels = gain_ ? shift / *gain_ : std::copysign(ProbePixels, shift);
    const float most = screen.x * (FingerHigh - FingerLow) * 0.5f;
    pixels = std::clamp(pixels, -most, most);
    const float to = at_.x + pixels;
    if (to < screen.x * FingerLow || to > screen.x * FingerHigh) {
        finger_ = Finger::Resting;
        return;
    }
    at_.x = to;
    if (input.TouchMove(fingerId_, at_)) {
        lastMove_ = pixels;
        raftBefore_ = watchedRaft_ ? watchedRaft_->Position().x : 0.0f;
    }
}

void Autopilot::LetGo(Engine::Input& input) {
    if (finger_ == Finger::Down || finger_ == Finger::Resting) {
        input.TouchUp(fingerId_);
    }
    finger_ = Finger::Up;
}

}  // namespace Quellbank::Host
