#pragma once

#include <array>
#include <cstddef>
#include <glm/vec2.hpp>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "engine/render/UiRenderer.h"

namespace Engine {
class Runtime;
}

namespace Quellbank::Host {

class RunTimings;

// The inspector's panel: frames per second and frame time with a graph of the
// last frames, the time of each frame phase, the gameplay systems in their
// order with their time, and the entities of each world by component type.
// It keeps the last History frames' times; the panel shows their mean and
// worst. Laying the panel out needs no GL; drawing it is InspectorView's.
class Inspector {
  public:
    static constexpr std::size_t History = 120;

    // After each frame: the frame's delta time (the frames per second are
    // the game clock's: the window's real rate, or the headless clock's 60),
    // and what the frame, its phases and the groups took in wall time.
    void Sample(const Engine::Runtime& runtime, const RunTimings& timings);
    std::size_t Samples() const { return samples_; }

    // The panel for a screen of pixels, with the worlds' entity counts (the
    // report's "entities": world to type name to count; null for a world
    // that does not exist). Lists that do not fit end in "…and N more".
    std::vector<Engine::Render::OverlayItem> Panel(glm::ivec2 pixels,
                                                   const nlohmann::json& entities) const;

  private:
    // One measured quantity over the last frames, in milliseconds.
    struct Series {
        std::string Name;
        std::array<float, History> Values{};
        // Of a step: it has run (a system with only an init phase never
        // does), and it is a one-frame removal.
        bool Runs = false;
        bool OneFrame = false;
    };
    struct Summary {
        float Mean = 0.0f;
        float Worst = 0.0f;
    };

    Summary Summarize(const Series& series) const;
    // The frame times of the last frames as bars against the budget of a
    // frame at 60 per second.
    void AddGraph(std::vector<Engine::Render::OverlayItem>& items, const Engine::Rect& box,
                  float text) const;
    Series& Row(std::vector<Series>& rows, std::size_t index, const std::string& name);

    std::size_t samples_ = 0;
    // Where the next sample goes in each series.
    std::size_t next_ = 0;
    Series interval_{"interval"};
    Series frame_{"frame"};
    Series steps_{"physics steps"};
    std::vector<Series> phases_;
    std::vector<Series> groups_;
    std::vector<Series> systems_;
    // The gameplay group's init phase and how many systems have one.
    float initMs_ = 0.0f;
    std::size_t initSystems_ = 0;
};

// "Quellbank::MoveRaftsSystem" as "MoveRaftsSystem", "OneFrame<A::B>" as
// "OneFrame<B>": names without their namespaces.
std::string WithoutNamespaces(const std::string& name);

// text cut to at most columns characters (code points), its end replaced by
// "…" when it was longer.
std::string FitColumns(const std::string& text, std::size_t columns);

}  // namespace Quellbank::Host
