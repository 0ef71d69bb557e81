#pragma once

#include <functional>
#include <memory>
#include <vector>

namespace Engine {

// The places in the frame where subsystems outside the scene do their work.
// In frame order:
enum class FramePoint {
    // After input is polled, before physics: UI events.
    AfterInput,
    // Once per fixed physics step (Time::FixedDeltaTime), before Start and Update.
    FixedStep,
    // After routines: tweens.
    AfterRoutines,
    // After everything that moves things: drawing.
    Render,
};

// Callbacks registered at frame points. Each gets the seconds its call covers:
// the fixed step at FixedStep, the frame's delta time everywhere else.
// Callbacks at one point run in the order they were added; one added or
// removed while its point runs takes effect from the next run.
class FrameHooks {
  public:
    using Callback = std::function<void(double seconds)>;

    // Removes its callback when it goes (or on Remove).
    class [[nodiscard]] Registration {
      public:
        Registration() = default;
        Registration(Registration&& other) noexcept = default;
        Registration& operator=(Registration&& other) noexcept;
        Registration(const Registration&) = delete;
        Registration& operator=(const Registration&) = delete;
        ~Registration() { Remove(); }
        void Remove();

      private:
        friend class FrameHooks;
        struct Entry;
        Registration(std::weak_ptr<Entry> entry) : entry_(std::move(entry)) {}
        std::weak_ptr<Entry> entry_;
    };

    FrameHooks() = default;
    FrameHooks(const FrameHooks&) = delete;
    FrameHooks& operator=(const FrameHooks&) = delete;

    Registration Add(FramePoint point, Callback callback);
    // Called by the frame loop.
    void Run(FramePoint point, double seconds);

  private:
    static constexpr int PointCount = 4;
    std::vector<std::shared_ptr<Registration::Entry>> points_[PointCount];
};

}  // namespace Engine
