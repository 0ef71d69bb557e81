/*
 * Keeps a short history of frame, phase and system times and lays it out as a text panel with a
 * graph. Sample writes one value per series into the slot next_ of a ring that all series share,
 * then moves next_ on, so it is meant to run once per frame. Panel changes nothing: it averages
 * the rings, collects lines of text, shares the free height between the systems and the entities,
 * and only then places the lines from the top down. It returns overlay items in pixels, with y
 * growing upwards.
 */
#include "app/Inspector.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <utility>

#include "app/RunTimings.h"
#include "engine/base/FrameTimings.h"
#include "engine/core/Runtime.h"

namespace Quellbank::Host {
namespace {

using Engine::Rect;
using Engine::TextAlignment;
using Engine::Render::OverlayItem;

// The panel is laid out for a 540 by 960 screen and scaled with it, its text
// never below a size that still reads.
constexpr glm::vec2 DesignScreen{540.0f, 960.0f};
constexpr float DesignText = 12.0f;
constexpr float SmallestText = 10.0f;
// DejaVu Sans Mono advances 0.602 of its size per character.
constexpr float Advance = 0.61f;
constexpr float LineSpacing = 1.3f;
// Characters per line: a name column and two columns of milliseconds.
constexpr std::size_t PanelColumns = 42;
// "avg ms" takes six characters and times below a second take at most six, so seven columns leave
// a gap to the left of a value.
constexpr std::size_t ValueColumns = 7;
constexpr float GraphLines = 3.0f;
// A frame of the game's 60 per second.
constexpr float FrameBudgetMs = 1000.0f / 60.0f;

constexpr glm::vec4 Backdrop{0.04f, 0.05f, 0.07f, 0.93f};
constexpr glm::vec4 TitleColor{1.0f, 1.0f, 1.0f, 1.0f};
constexpr glm::vec4 HeadingColor{0.55f, 0.80f, 1.0f, 1.0f};
constexpr glm::vec4 TextColor{0.88f, 0.90f, 0.92f, 1.0f};
constexpr glm::vec4 DimColor{0.60f, 0.63f, 0.68f, 1.0f};
constexpr glm::vec4 GraphBackdrop{1.0f, 1.0f, 1.0f, 0.06f};
constexpr glm::vec4 WithinBudget{0.35f, 0.85f, 0.45f, 0.90f};
constexpr glm::vec4 OverBudget{1.0f, 0.55f, 0.20f, 0.95f};
constexpr glm::vec4 BudgetLine{1.0f, 0.35f, 0.35f, 0.70f};

// The division is done in double and only its result is narrowed, as a float cannot hold large
// nanosecond counts exactly.
float Milliseconds(std::chrono::nanoseconds time) {
    return static_cast<float>(static_cast<double>(time.count()) / 1e6);
}

// Three significant places where the time is small, fewer as it grows.
std::string FormatMs(float ms) {
    // The format is chosen before rounding, so 9.9996 prints as "10.000", which still fits a value
    // column.
    char text[32];
    std::snprintf(text, sizeof text,
                  ms < 10.0f    ? "%.3f"
                  : ms < 100.0f ? "%.2f"
                                : "%.1f",
                  static_cast<double>(ms));
    return text;
}

// There is no default case, so a compiler that checks enum switches can point out a phase added
// without a label. A value outside the cases gives "?".
const char* PhaseLabel(Engine::FramePhase phase) {
    switch (phase) {
        case Engine::FramePhase::Input:
            return "input";
        case Engine::FramePhase::Physics:
            return "physics";
        case Engine::FramePhase::Behaviours:
            return "behaviours";
        case Engine::FramePhase::Routines:
            return "routines";
        case Engine::FramePhase::Tweens:
            return "tweens";
        case Engine::FramePhase::Render:
            return "render";
        case Engine::FramePhase::EndOfFrame:
            return "end of frame";
    }
    return "?";
}

// Counts characters, not bytes: UTF-8 continuation bytes have 10 as their top two bits and are
// skipped. The ellipsis is three bytes but counts as one column.
std::size_t CodePoints(const std::string& text) {
    return static_cast<std::size_t>(
        std::count_if(text.begin(), text.end(), [](char c) { return (c & 0xC0) != 0x80; }));
}

// One line of the panel: a label, and up to two values right-aligned in
// their columns.
struct Line {
    // An empty value means its column stays blank; Panel makes no item for it. The constructor is
    // not explicit, which is what lets Panel push braced lists.
    Line(std::string label, glm::vec4 color, std::string first = {}, std::string second = {})
        : Label(std::move(label)),
          Color(color),
          First(std::move(first)),
          Second(std::move(second)) {}

    std::string Label;
    glm::vec4 Color;
    std::string First;
    std::string Second;
};

OverlayItem Fill(const Rect& box, glm::vec4 color) {
    OverlayItem item;
    item.Box = box;
    item.Color = color;
    return item;
}

OverlayItem Words(const Rect& box, glm::vec4 color, std::string text, float pixels,
                  TextAlignment alignment) {
    OverlayItem item = Fill(box, color);
    item.Text = std::move(text);
    item.Pixels = pixels;
    item.Alignment = alignment;
    return item;
}

// items, cut to at most lines with the last line saying how many were left out.
void AddCut(std::vector<Line>& out, std::vector<Line> items, std::size_t lines) {
    if (items.size() <= lines) {
        out.insert(out.end(), items.begin(), items.end());
        return;
    }
    // Without room there is no note either, and lines - 1 below must not wrap around.
    if (lines == 0) {
        return;
    }
    // The note takes one of the lines: ten items in four lines show three and "…and 7 more".
    const std::size_t shown = lines - 1;
    out.insert(out.end(), items.begin(), items.begin() + static_cast<std::ptrdiff_t>(shown));
    out.push_back({"…and " + std::to_string(items.size() - shown) + " more", DimColor});
}

// Shares total among demands as evenly as they allow: none gets more than it
// asks for, and what one leaves goes to the others.
std::vector<std::size_t> FairShares(const std::vector<std::size_t>& demands, std::size_t total) {
    std::vector<std::size_t> shares(demands.size(), 0);
    std::size_t left = total;
    // Hands out one line at a time, round after round, until nothing is left or a whole round
    // gives nothing. Demands 5 and 1 with a total of 4 end as 3 and 1. On a tie the earlier entry
    // gets the odd line: 3 and 3 with a total of 3 end as 2 and 1.
    bool gave = true;
    while (left > 0 && gave) {
        gave = false;
        for (std::size_t i = 0; i < demands.size() && left > 0; ++i) {
            if (shares[i] < demands[i]) {
                ++shares[i];
                --left;
                gave = true;
            }
        }
    }
    return shares;
}

}  // namespace

// Copies the name and, at each "::", drops the identifier just written, so qualifiers inside
// template arguments go too. "Ecs::OneFrame<Game::Hit>" becomes "OneFrame<Hit>": the "<" moves
// word to 9, and the second "::" cuts back to there.
std::string WithoutNamespaces(const std::string& name) {
    std::string out;
    std::size_t word = 0;  // where the current identifier began in out
    for (std::size_t i = 0; i < name.size(); ++i) {
        if (name.compare(i, 2, "::") == 0) {
            out.resize(word);
            // Together with the loop's own step this passes both colons.
            ++i;
            continue;
        }
        const char c = name[i];
        out.push_back(c);
        // The cast matters because isalnum is undefined for negative char values, which UTF-8
        // bytes can be.
        if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '_')) {
            word = out.size();
        }
    }
    return out;
}

// Cuts text to columns characters, the last of them an ellipsis: "gameplay" in 5 columns becomes
// "game…". Text that already fits comes back unchanged.
std::string FitColumns(const std::string& text, std::size_t columns) {
    if (CodePoints(text) <= columns) {
        return text;
    }
    if (columns == 0) {
        return {};
    }
    std::string out;
    std::size_t kept = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const bool starts = (text[i] & 0xC0) != 0x80;
        // Stops only where a new character starts, so the last one kept has all its bytes.
        if (starts && kept == columns - 1) {
            break;
        }
        kept += starts ? 1 : 0;
        out.push_back(text[i]);
    }
    return out + "…";
}

// Finds the series at index, growing the list as needed. Growing can move the rows, so the
// returned reference must be used before the next call on the same list.
Inspector::Series& Inspector::Row(std::vector<Series>& rows, std::size_t index,
                                  const std::string& name) {
    if (index >= rows.size()) {
        rows.resize(index + 1);
    }
    Series& row = rows[index];
    if (row.Name != name) {
        // Another group put another step here: its past is not this one's.
        row.Name = name;
        row.Values.fill(0.0f);
    }
    return row;
}

void Inspector::Sample(const Engine::Runtime& runtime, const RunTimings& timings) {
    const Engine::FrameTimings& frames = runtime.Timings();
    frame_.Values[next_] = Milliseconds(frames.Frame().Last);
    // The frame rate comes from this interval, not from the frame's work: 4 ms of work every 16.7
    // ms still reads as 60 fps.
    interval_.Values[next_] = runtime.GetTime().DeltaTime() * 1000.0f;
    steps_.Values[next_] = static_cast<float>(frames.LastPhysicsSteps());
    for (int i = 0; i < Engine::FramePhaseCount; ++i) {
        const auto phase = static_cast<Engine::FramePhase>(i);
        // The row's index is the phase's number, which Panel relies on to find the physics and
        // behaviours rows.
        Row(phases_, static_cast<std::size_t>(i), PhaseLabel(phase)).Values[next_] =
            Milliseconds(frames.Of(phase).Last);
    }
    Row(groups_, 0, "menu group").Values[next_] = Milliseconds(timings.Menu().LastFrame);
    Row(groups_, 1, "gameplay group").Values[next_] = Milliseconds(timings.Gameplay().LastFrame);
    const RunTimings::Group& gameplay = timings.Gameplay();
    initMs_ = Milliseconds(gameplay.Init.Last);
    // Counted afresh in each sample. Init time has no ring; only its latest value is kept.
    initSystems_ = 0;
    for (std::size_t i = 0; i < gameplay.Steps.size(); ++i) {
        const RunTimings::Step& step = gameplay.Steps[i];
        Series& row = Row(systems_, i, WithoutNamespaces(step.Name));
        row.Values[next_] = Milliseconds(step.LastFrame);
        row.Runs = step.Run.Count > 0;
        // Tested on the step's full name, so a namespace in front of OneFrame would keep it from
        // matching.
        row.OneFrame = step.Name.starts_with("OneFrame<");
        initSystems_ += step.Init.Count > 0 ? 1 : 0;
    }
    // Moved only after all the series are written, so one slot holds the same frame in each of
    // them.
    next_ = (next_ + 1) % History;
    ++samples_;
}

// Averages the filled slots. While the ring fills these are the first samples_ slots, later all of
// them, so the order does not matter here. This needs next_ and samples_ to start together at 0. A
// row that was cleared later is still averaged over the full count, its zeros included.
Inspector::Summary Inspector::Summarize(const Series& series) const {
    const std::size_t count = std::min(samples_, History);
    if (count == 0) {
        return {};
    }
    Summary summary;
    double sum = 0.0;
    for (std::size_t i = 0; i < count; ++i) {
        sum += series.Values[i];
        summary.Worst = std::max(summary.Worst, series.Values[i]);
    }
    summary.Mean = static_cast<float>(sum / static_cast<double>(count));
    return summary;
}

// Draws the frame times as bars, coloured by whether they exceed the budget, with the budget line
// on top. While no frame takes longer than about 20.8 ms the line stands at 80% of the height; a
// worst frame of 40 ms lowers it to about 42%.
void Inspector::AddGraph(std::vector<OverlayItem>& items, const Rect& box, float text) const {
    items.push_back(Fill(box, GraphBackdrop));
    const float worst = *std::max_element(frame_.Values.begin(), frame_.Values.end());
    // The budget line stays in the picture, a little below its top.
    const float ceiling = std::max(FrameBudgetMs * 1.25f, worst);
    const float bar = box.Size().x / static_cast<float>(History);
    const std::size_t count = std::min(samples_, History);
    // Oldest on the left, the newest at the right edge.
    for (std::size_t k = 0; k < count; ++k) {
        // Starts at the oldest sample: once the ring is full that is slot next_, and after three
        // samples it is slot 0. History is added before count is subtracted so that the unsigned
        // sum cannot wrap.
        const float ms = frame_.Values[(next_ + History - count + k) % History];
        const float x = box.Max.x - static_cast<float>(count - k) * bar;
        const float h = box.Size().y * std::min(ms / ceiling, 1.0f);
        // Half a pixel is left between bars, but a bar stays at least one pixel wide.
        items.push_back(Fill({{x, box.Min.y}, {x + std::max(bar - 0.5f, 1.0f), box.Min.y + h}},
                             ms > FrameBudgetMs ? OverBudget : WithinBudget));
    }
    const float budget = box.Min.y + box.Size().y * FrameBudgetMs / ceiling;
    items.push_back(Fill({{box.Min.x, budget}, {box.Max.x, budget + 1.0f}}, BudgetLine));
    items.push_back(
        Words({{box.Min.x + 2.0f, budget + 1.0f}, {box.Max.x, budget + 1.0f + text * 1.3f}},
              BudgetLine, "16.7 ms", text, TextAlignment::BottomLeft));
}

// Builds the panel for a screen of this size from the sampled history and the entity counts, an
// object of worlds as EntityCounts makes it. Text is collected first and placed last, because the
// lists can be cut only once the number of other lines is known.
std::vector<OverlayItem> Inspector::Panel(glm::ivec2 pixels, const nlohmann::json& entities) const {
    const glm::vec2 screen(pixels);
    const float scale = std::min(screen.x / DesignScreen.x, screen.y / DesignScreen.y);
    // At 1080 by 1920 the scale is 2 and the text 24 pixels; at 270 by 480 it would be 6 and is
    // held at 10.
    const float text = std::max(SmallestText, std::round(DesignText * scale));
    const float line = std::round(text * LineSpacing);
    const float advance = text * Advance;
    const float margin = std::round(8.0f * scale);
    const float pad = std::round(text * 0.6f);

    // As wide as its columns, or as the screen allows.
    const float widest = screen.x - 2.0f * margin - 2.0f * pad;
    // At 270 by 480 there are 250 pixels for text 6.1 wide, so 40 columns. The clamp also keeps a
    // negative width from being converted to an unsigned number.
    const std::size_t columns = static_cast<std::size_t>(
        std::clamp(std::floor(widest / advance), 0.0f, static_cast<float>(PanelColumns)));
    if (columns < 2 * ValueColumns + 4 || screen.y < 2.0f * (margin + pad) + 8.0f * line) {
        return {};  // A screen this small shows the game, not the panel.
    }
    const std::size_t nameColumns = columns - 2 * ValueColumns;
    const float inner = static_cast<float>(columns) * advance;
    const float graphHeight = std::round(GraphLines * line);

    // The lines before the lists, and how many lines the lists may have.
    std::vector<Line> lines;
    const Summary interval = Summarize(interval_);
    const Summary frame = Summarize(frame_);
    // A mean of zero, as before the first sample, shows 0 fps instead of dividing by it.
    const float fps = interval.Mean > 0.0f ? 1000.0f / interval.Mean : 0.0f;
    char heading[96];
    std::snprintf(heading, sizeof heading, "%.1f fps  frame %s ms (max %s)",
                  static_cast<double>(fps), FormatMs(frame.Mean).c_str(),
                  FormatMs(frame.Worst).c_str());
    lines.push_back({"INSPECTOR  (F1)", TitleColor});
    lines.push_back({FitColumns(heading, columns), TextColor});
    // The graph has no entry in lines; it is drawn just before the line with this index, and its
    // height is set aside separately.
    const std::size_t graphAt = lines.size();

    lines.push_back({"FRAME PHASES", HeadingColor, "avg ms", "max ms"});
    for (std::size_t i = 0; i < phases_.size(); ++i) {
        const Summary phase = Summarize(phases_[i]);
        std::string label = phases_[i].Name;
        if (static_cast<int>(i) == static_cast<int>(Engine::FramePhase::Physics)) {
            char steps[48];
            std::snprintf(steps, sizeof steps, " (%.1f steps)",
                          static_cast<double>(Summarize(steps_).Mean));
            label += steps;
        }
        lines.push_back({FitColumns(label, nameColumns), TextColor, FormatMs(phase.Mean),
                         FormatMs(phase.Worst)});
        // The two groups are indented under behaviours as parts of it, so their times are not to
        // be added to the phases.
        if (static_cast<int>(i) == static_cast<int>(Engine::FramePhase::Behaviours)) {
            for (const Series& group : groups_) {
                const Summary summary = Summarize(group);
                lines.push_back({FitColumns("  " + group.Name, nameColumns), DimColor,
                                 FormatMs(summary.Mean), FormatMs(summary.Worst)});
            }
        }
    }

    // The systems that run, in order; one-frame removals next to each other
    // make one line, as together they are one step of the schedule.
    std::vector<Line> systems;
    if (initSystems_ > 0) {
        systems.push_back(
            {FitColumns("init phase (once)", nameColumns), DimColor, "", FormatMs(initMs_)});
    }
    // The loop has no step of its own: each branch moves i on itself.
    for (std::size_t i = 0; i < systems_.size();) {
        if (!systems_[i].Runs) {
            ++i;
            continue;
        }
        if (!systems_[i].OneFrame) {
            const Summary summary = Summarize(systems_[i]);
            systems.push_back({FitColumns(systems_[i].Name, nameColumns), TextColor,
                               FormatMs(summary.Mean), FormatMs(summary.Worst)});
            ++i;
            continue;
        }
        Series removals{"one-frame removals"};
        std::size_t count = 0;
        // Rows that do not run are passed over without ending the group, so removals with only
        // idle rows between them still share a line.
        for (; i < systems_.size() && (systems_[i].OneFrame || !systems_[i].Runs); ++i) {
            if (systems_[i].OneFrame && systems_[i].Runs) {
                for (std::size_t k = 0; k < History; ++k) {
                    // Added frame by frame before summarizing, so the maximum is the worst frame
                    // of them all together: times of 1, 3 and 3, 1 give a maximum of 4, not 6.
                    removals.Values[k] += systems_[i].Values[k];
                }
                ++count;
            }
        }
        const Summary summary = Summarize(removals);
        systems.push_back({FitColumns("OneFrame<…> ×" + std::to_string(count), nameColumns),
                           TextColor, FormatMs(summary.Mean), FormatMs(summary.Worst)});
    }

    // Per world, the types with entities, most first; a world without any
    // says so in its heading.
    std::vector<std::pair<Line, std::vector<Line>>> worlds;
    if (entities.is_object()) {
        for (const auto& [world, counts] : entities.items()) {
            Line title{world + " world", HeadingColor};
            std::vector<std::pair<std::string, std::int64_t>> used;
            if (counts.is_object()) {
                for (const auto& [type, count] : counts.items()) {
                    // Also true for unsigned JSON numbers, which is how an unsigned count is
                    // stored.
                    if (count.is_number_integer() && count.get<std::int64_t>() > 0) {
                        used.emplace_back(type, count.get<std::int64_t>());
                    }
                }
                // Types with equal counts stay in the JSON object's order, which is alphabetical
                // by key.
                std::stable_sort(used.begin(), used.end(),
                                 [](const auto& a, const auto& b) { return a.second > b.second; });
                // "5/12" means that 5 of the 12 types listed for this world have entities.
                title.Second = std::to_string(used.size()) + "/" + std::to_string(counts.size());
            } else {
                title.Label += ": not built";
            }
            std::vector<Line> rows;
            for (const auto& [type, count] : used) {
                // These rows leave the first value column empty, so the name may run on into it.
                rows.push_back({FitColumns(WithoutNamespaces(type), nameColumns + ValueColumns),
                                TextColor, "", std::to_string(count)});
            }
            worlds.emplace_back(std::move(title), std::move(rows));
        }
    }

    const float room = screen.y - 2.0f * margin - 2.0f * pad - graphHeight;
    // At 540 by 960 a line is 16 pixels and the graph 48, which leaves 882 pixels, or 55 lines.
    const std::size_t fit = static_cast<std::size_t>(std::max(0.0f, std::floor(room / line)));
    // Fixed: the lines so far, the two list headings, one per world, and the
    // note of a gameplay group not built yet.
    const std::size_t fixed = lines.size() + 2 + worlds.size() + (systems.empty() ? 1 : 0);
    // The test comes first because the subtraction is unsigned and would wrap when the fixed lines
    // alone are too many.
    const std::size_t left = fit > fixed ? fit - fixed : 0;
    std::size_t entityRows = 0;
    std::vector<std::size_t> demands;
    for (const auto& world : worlds) {
        demands.push_back(world.second.size());
        entityRows += world.second.size();
    }
    // The systems come first; the entities keep a few lines whatever the
    // systems would take.
    const std::size_t entityShare =
        std::min(entityRows, std::max(left > systems.size() ? left - systems.size() : 0,
                                      std::min<std::size_t>(left / 4, 8)));
    // With 40 lines left, 35 systems and 20 entity rows, the systems would leave 5 lines, but the
    // entities keep 8, and the systems are cut to 32. With 10 systems all 20 entity rows fit.
    const std::size_t systemShare = left - entityShare;

    lines.push_back({"GAMEPLAY SYSTEMS", HeadingColor, "avg ms", "max ms"});
    if (systems.empty()) {
        lines.push_back({"(the gameplay group is not built)", DimColor});
    }
    AddCut(lines, std::move(systems), systemShare);
    lines.push_back({"ENTITIES", HeadingColor, "", "types"});
    // The shares have the order of worlds, as demands was filled in that order. The row counts had
    // to be taken before the rows are moved away below.
    const std::vector<std::size_t> shares = FairShares(demands, entityShare);
    for (std::size_t i = 0; i < worlds.size(); ++i) {
        lines.push_back(worlds[i].first);
        AddCut(lines, std::move(worlds[i].second), shares[i]);
    }
    // A screen too short for even the fixed lines shows what fits.
    const std::size_t shown = std::min(lines.size(), fit);

    std::vector<OverlayItem> items;
    const float height = static_cast<float>(shown) * line + graphHeight + 2.0f * pad;
    const float top = screen.y - margin;
    // The backdrop goes in first, ahead of the items that lie on it.
    items.push_back(Fill({{margin, top - height}, {margin + inner + 2.0f * pad, top}}, Backdrop));
    const float x = margin + pad;
    const float valueWidth = static_cast<float>(ValueColumns) * advance;
    float y = top - pad;
    for (std::size_t i = 0; i < shown; ++i) {
        if (i == graphAt) {
            // The box ends a quarter of a line above the next row, which leaves a gap below the
            // graph.
            AddGraph(items, {{x, y - graphHeight + 0.25f * line}, {x + inner, y}},
                     std::round(text * 0.85f));
            y -= graphHeight;
        }
        const Line& l = lines[i];
        const Rect row{{x, y - line}, {x + inner, y}};
        // The label gets the whole row's width; it keeps clear of the values only because it was
        // fitted to its columns beforehand.
        items.push_back(Words(row, l.Color, l.Label, text, TextAlignment::Left));
        if (!l.First.empty()) {
            items.push_back(Words(
                {{row.Max.x - 2.0f * valueWidth, row.Min.y}, {row.Max.x - valueWidth, row.Max.y}},
                l.Color, l.First, text, TextAlignment::Right));
        }
        if (!l.Second.empty()) {
            items.push_back(Words({{row.Max.x - valueWidth, row.Min.y}, row.Max}, l.Color, l.Second,
                                  text, TextAlignment::Right));
        }
        y -= line;
    }
    return items;
}

}  // namespace Quellbank::Host
