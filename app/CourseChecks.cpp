/*
 * Measures one platform set's course against the game's rules without running it, and reports each
 * broken rule as a finding. The finish line is located first, because its z bounds the walk along
 * the ground, the crowd's path and the stairs. The walk over the ground simulates the jumps and
 * raft rides across each gap, and the places where a ride ends tell the reach check where the
 * player has had a chance to steer. The other checks look at the pieces one by one. The model is
 * only read; the findings list is the sole output.
 */
#include "app/CourseChecks.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>
#include <vector>

#include "app/CrowdBounds.h"
#include "game/RingLayout.h"

namespace Quellbank::Host {
namespace {

// The surface a jump comes down on has to begin a unit before the jump's end,
// so that the agent lands on it rather than on its edge.
constexpr float JumpRun = CrowdBounds::JumpRun;
constexpr float JumpLanding = JumpRun - 1.0f;
// The jump trigger at an edge may stop a little short of it.
constexpr float EdgeJumpReach = 2.0f;
// Ground tops are the crowd's ground line; anything this close to it counts.
constexpr float GroundTolerance = 0.3f;
// Ground boxes that meet within this are one stretch of ground.
constexpr float Seam = 0.05f;
// So that an agent falling from a jump never passes through in one step.
constexpr float MinimumThickness = 0.5f;
// Applies to the raft's origin, not to its edges: CrossGap adds half the deck's width to get the
// outermost x a raft can cover.
constexpr float RaftLaneLimit = 40.0f;
// The finish slides the tower to x = 0; its widest row spans x -5 to 5.
constexpr float TowerHalfWidth = 5.0f;
// The full width, so on its own it asks for steps from x -6 to 6.
constexpr float MinimumStairsWidth = 12.0f;

// A stretch of the course in z, used both for ground and for river triggers.
struct Span {
    float From = 0.0f;
    float To = 0.0f;
};

// A change to the crowd's size at Z: the size becomes (size + Add) * Multiply, capped after each
// of the two steps. The defaults change nothing, so a group of 10 is {z, 10, 1} and a tent of 3 is
// {z, 0, 3}.
struct Event {
    float Z = 0.0f;
    int Add = 0;
    int Multiply = 1;
};

// One pass over one set. The helpers that work out ground, crowd size and jumps are const and keep
// nothing between calls, so the checks share only the model, the rules and the findings list.
class CourseCheck {
  public:
    CourseCheck(const CourseModel& course, const CourseRules& rules, const std::string& where,
                ContentFindings& findings)
        : course_(course), rules_(rules), where_(where), findings_(findings) {}

    // CheckFinish has to come before the checks that take its z, and CheckCentreLine before
    // CheckReach, which needs its ride ends. The rest could run in another order, but that would
    // reorder the findings.
    void Run() {
        CheckMarkers();
        CheckFloors();
        const std::optional<float> finish = CheckFinish();
        const std::vector<float> rides = CheckCentreLine(finish);
        CheckReach(finish, rides);
        CheckRafts();
        CheckGroups();
        CheckTents();
        CheckPits();
        CheckConfetti();
        CheckStairs(finish);
    }

  private:
    void Add(const char* rule, std::string text) { findings_.Add(rule, where_, std::move(text)); }

    // The agents' start height serves as the ground line of the whole set; ground, jumps, the
    // finish line and the tower rows are all measured from it.
    float GroundY() const { return rules_.Start.y; }
    // The tolerance works both ways: with the ground line at 0, tops from -0.3 to 0.3 count. A box
    // outside that band is no ground to any check here, not even to the thickness check.
    bool IsGroundTop(const WorldBox& box) const {
        return std::abs(box.Max.y - GroundY()) <= GroundTolerance;
    }

    // The ground box the crowd stands on at (x, z), if any.
    const WorldBox* GroundAt(float x, float z) const {
        // The first match in list order wins. The caller gets that single box, so a comparison
        // with its width does not take in neighbours that touch it.
        for (const WorldBox& box : course_.Ground) {
            if (IsGroundTop(box) && box.CoversXZ(x, z)) {
                return &box;
            }
        }
        return nullptr;
    }

    // The largest crowd that can be at z: it starts with one agent, every
    // ally group ahead of z joins it, every tent multiplies it, no agent is
    // lost and, as in the game, no step takes it past the largest crowd.
    int LargestCrowdBefore(float z) const {
        std::vector<Event> events;
        for (const GroupPiece& group : course_.Groups) {
            if (group.What == GroupPiece::Kind::Allies) {
                // Negative counts are raised to 0, and tent multipliers below 1 to 1, so a wrong
                // number in the content cannot shrink what is meant to be an upper bound. Enemy
                // groups are left out for the same reason.
                events.push_back({group.Position.z, std::max(0, group.AgentsCount), 1});
            }
        }
        for (const TentPiece& tent : course_.Tents) {
            events.push_back({tent.Position.z, 0, std::max(1, tent.Multiplier)});
        }
        // The order matters because adding and multiplying do not commute: from 1 agent, a group
        // of 10 and then a tent of 3 give 33, while the tent first gives 13.
        std::sort(events.begin(), events.end(),
                  [](const Event& a, const Event& b) { return a.Z < b.Z; });
        // Wider than int, so that a large multiplier does not overflow before the cap is applied.
        long long crowd = 1;
        for (const Event& event : events) {
            // A piece exactly at z has not been met yet and does not count.
            if (event.Z >= z) {
                break;
            }
            crowd = std::min<long long>(crowd + event.Add, CrowdBounds::LargestCrowd);
            crowd = std::min<long long>(crowd * event.Multiply, CrowdBounds::LargestCrowd);
        }
        return static_cast<int>(crowd);
    }

    float CrowdWidthBefore(float z) const {
        return CrowdBounds::CrowdWidth(LargestCrowdBefore(z), rules_.AgentRadius);
    }

    // The two tests are independent, so one marker can be reported for both: no trigger on its own
    // object, and a solid collider as well.
    void CheckMarkers() {
        const auto check = [&](const std::vector<MarkedTrigger>& markers, const char* what) {
            for (const MarkedTrigger& marker : markers) {
                if (marker.Boxes.empty()) {
                    Add("trigger", marker.Path + " is a " + what +
                                       " with no trigger collider on its own object, so no "
                                       "agent ever touches it");
                }
                if (marker.HasOtherCollider) {
                    Add("trigger", marker.Path + " is a " + what +
                                       " with a solid collider: agents would run into it "
                                       "instead of through it");
                }
            }
        };
        check(course_.Jumps, "jump trigger (JumpEffector)");
        check(course_.Rivers, "river trigger (RiverEffector)");
        check(course_.Finishes, "finish line (FinishEffector)");
    }

    // Only boxes whose top is on the ground line are tested, and a thickness of exactly 0.5
    // passes.
    void CheckFloors() {
        for (const WorldBox& box : course_.Ground) {
            if (IsGroundTop(box) && box.Max.y - box.Min.y < MinimumThickness) {
                Add("floor", "the ground at x " + Number(box.Min.x) + ".." + Number(box.Max.x) +
                                 ", z " + Number(box.Min.z) + ".." + Number(box.Max.z) + " is " +
                                 Number(box.Max.y - box.Min.y) +
                                 " thick; a falling agent can pass through less than " +
                                 Number(MinimumThickness));
            }
        }
    }

    // Gives the z of the middle of the first finish box, so a box from z 99 to 101 gives 100.
    // Nothing is returned only when there is no box at all; a line that is misplaced or too narrow
    // is reported but still returned, so that the later checks can go on with it.
    std::optional<float> CheckFinish() {
        std::vector<const WorldBox*> lines;
        for (const MarkedTrigger& finish : course_.Finishes) {
            for (const WorldBox& box : finish.Boxes) {
                lines.push_back(&box);
            }
        }
        // Tests the boxes rather than the markers: a FinishEffector without a trigger collider
        // counts as no finish line.
        if (lines.empty()) {
            Add("finish", "has no finish line (a FinishEffector with a trigger collider)");
            return std::nullopt;
        }
        if (course_.Finishes.size() > 1) {
            Add("finish", "has " + std::to_string(course_.Finishes.size()) +
                              " finish lines; the progress bar and the stairs expect one");
        }
        const WorldBox& line = *lines.front();
        const float z = (line.Min.z + line.Max.z) * 0.5f;
        if (z <= rules_.Start.z) {
            Add("finish", "the finish line at z " + Number(z) + " is not ahead of the start at z " +
                              Number(rules_.Start.z));
        }
        const WorldBox* ground = GroundAt(rules_.Start.x, z);
        // These three tests form a chain, so at most one of them is reported: the width needs a
        // ground box to compare with, and the height is looked at only once the width fits. Half a
        // unit of slack is allowed on each side: over ground from x -5 to 5, a line from -4.5 to
        // 4.5 passes.
        if (ground == nullptr) {
            Add("finish", "the finish line at z " + Number(z) + " stands over no ground");
        } else if (line.Min.x > ground->Min.x + 0.5f || line.Max.x < ground->Max.x - 0.5f) {
            Add("finish", "the finish line (x " + Number(line.Min.x) + ".." + Number(line.Max.x) +
                              ") does not span the ground it stands on (x " +
                              Number(ground->Min.x) + ".." + Number(ground->Max.x) +
                              "): a crowd beside it runs on");
        } else if (!line.OverlapsY(GroundY(), GroundY() + rules_.AgentHeight)) {
            Add("finish", "the finish line is not at the height of the running crowd");
        }
        return z;
    }

    // Stretches of ground along the course's centre line, in order.
    std::vector<Span> CentreLine() const {
        std::vector<Span> spans;
        for (const WorldBox& box : course_.Ground) {
            // Ground that lies beside the start's x does not count, since the crowd runs straight
            // on until a raft or a group moves it sideways.
            if (IsGroundTop(box) && box.CoversX(rules_.Start.x)) {
                spans.push_back({box.Min.z, box.Max.z});
            }
        }
        std::sort(spans.begin(), spans.end(),
                  [](const Span& a, const Span& b) { return a.From < b.From; });
        // With the spans sorted by their start, each needs comparing only with the last merged
        // one. For example 0..10, 10.03..20 and 25..40 become 0..20 and 25..40: the first break is
        // within the seam, the second is a gap to cross.
        std::vector<Span> merged;
        for (const Span& span : spans) {
            if (!merged.empty() && span.From <= merged.back().To + Seam) {
                // The larger end is kept because a box may lie wholly inside the stretch before
                // it, and taking its end would shorten the stretch.
                merged.back().To = std::max(merged.back().To, span.To);
            } else {
                merged.push_back(span);
            }
        }
        return merged;
    }

    // Walks the course from the start to the finish line and returns where
    // the crowd steps off each raft run: from there on the player has put it
    // where they liked.
    std::vector<float> CheckCentreLine(std::optional<float> finish) {
        std::vector<float> rides;
        const std::vector<Span> spans = CentreLine();
        const auto start = std::find_if(spans.begin(), spans.end(), [&](const Span& span) {
            return span.From <= rules_.Start.z && rules_.Start.z <= span.To;
        });
        if (start == spans.end()) {
            Add("start", "the agents container at z " + Number(rules_.Start.z) +
                             " stands on no ground of this set");
            // Without a starting stretch there is no walk. The empty list makes CheckReach treat
            // the crowd as staying on the line it starts on, with no ride to steer by.
            return rides;
        }
        // With no finish line the walk goes on to the last stretch, and the end of the ground
        // there is not reported as a gap.
        const float end = finish.value_or(std::numeric_limits<float>::max());
        // Stops at the stretch that reaches the finish line. A gap that cannot be crossed does not
        // end the walk, so gaps after it are checked in the same pass.
        for (auto span = start; span != spans.end() && span->To < end; ++span) {
            if (std::next(span) == spans.end()) {
                if (finish) {
                    Add("gap", "the ground along the course ends at z " + Number(span->To) +
                                   ", before the finish line at z " + Number(*finish));
                }
                return rides;
            }
            // CrossGap also returns false for a gap cleared by a single jump. That is no finding,
            // but the crowd gets no chance to steer there, so no ride end is recorded.
            if (CrossGap(span->To, std::next(span)->From)) {
                rides.push_back(std::next(span)->From);
            }
        }
        return rides;
    }

    // The jump trigger the crowd leaves the ground by at edge, if any.
    const WorldBox* EdgeJump(float edge) const {
        for (const MarkedTrigger& jump : course_.Jumps) {
            for (const WorldBox& box : jump.Boxes) {
                // The trigger may begin no later than the edge, and must last until 2 units before
                // it or further. For an edge at z 50, a box from 48.5 to 49 will do, while one
                // that begins at 50.1 comes too late: the agents have left the ground by then.
                if (box.Min.z <= edge + Seam && box.Max.z >= edge - EdgeJumpReach &&
                    box.CoversX(rules_.Start.x) &&
                    box.OverlapsY(GroundY(), GroundY() + rules_.AgentHeight)) {
                    return &box;
                }
            }
        }
        return nullptr;
    }

    // The x range the crowd may be in while it crosses a gap. It starts as the width of the ground
    // it leaves and is only ever widened, by the lanes of the rafts it rides.
    struct Lane {
        float Low = 0.0f;
        float High = 0.0f;
    };

    // How far above its origin a raft's riders stand: the swing sets the
    // origin's height outright, so that is what the decks are measured from.
    float DeckTop(const RaftPiece& raft) const {
        // A deck with its top at y 1.2 on a raft whose origin is at 0.8 gives 0.4. A raft without
        // decks would give the lowest float, but CrossGap asks only about rafts that have a deck
        // in reach.
        float top = -std::numeric_limits<float>::max();
        for (const WorldBox& deck : raft.Decks) {
            top = std::max(top, deck.Max.y - raft.OriginY);
        }
        return top;
    }

    // Whether the crowd crosses the gap on rafts.
    bool CrossGap(float from, float to) {
        // Follows the crowd from jump to jump. Each round finds the rafts the current jump lands
        // on, then the trigger that takes the crowd off them, until a jump reaches the ground at
        // the far side. The first break in that chain is reported and ends the crossing, because
        // the later rounds depend on where the jump before them began.
        const WorldBox* edge = EdgeJump(from);
        if (edge == nullptr) {
            Add("gap", "the ground along the course ends at z " + Number(from) +
                           " with no jump trigger at its edge: the crowd walks into the gap "
                           "up to z " +
                           Number(to));
            return false;
        }
        // Looks slightly before the edge, so that the box found is the one the crowd is leaving.
        const WorldBox* ground = GroundAt(rules_.Start.x, from - 0.1f);
        if (ground != nullptr &&
            (edge->Min.x > ground->Min.x + 0.5f || edge->Max.x < ground->Max.x - 0.5f)) {
            Add("gap", "the jump trigger at z " + Number(from) + " (x " + Number(edge->Min.x) +
                           ".." + Number(edge->Max.x) + ") does not span the ground it ends (x " +
                           Number(ground->Min.x) + ".." + Number(ground->Max.x) +
                           "): agents beside it walk off");
        }
        // If no ground box is found there, a strip one unit to each side of the start's x stands
        // in for it.
        Lane lane{ground != nullptr ? ground->Min.x : rules_.Start.x - 1.0f,
                  ground != nullptr ? ground->Max.x : rules_.Start.x + 1.0f};
        float lowestFeet = GroundY();
        // Agents jump as they enter the trigger, so its near side is where the jump begins, and
        // reach is measured from there rather than from the edge of the ground.
        float takeoff = edge->Min.z;
        bool rode = false;
        const int crowd = LargestCrowdBefore(from);
        // Ends once the far ground begins within landing distance. With a JumpRun of 8, say, a
        // jump from z 50 needs ground that begins by z 57. If that already holds for the first
        // jump, the body never runs and the gap counts as jumped, not ridden.
        for (int runs = 0; to > takeoff + JumpLanding; ++runs) {
            const float reach = takeoff + JumpLanding;
            std::vector<const RaftPiece*> run;
            for (const RaftPiece& raft : course_.Rafts) {
                for (const WorldBox& deck : raft.Decks) {
                    // The deck must begin before the jump comes down and still be there at its
                    // full length: in the same example, begin by z 57 and end at 58 or later. One
                    // such deck is enough, and the break keeps a raft from entering the run twice.
                    if (deck.Min.z <= reach && deck.Max.z >= takeoff + JumpRun) {
                        run.push_back(&raft);
                        break;
                    }
                }
            }
            if (run.empty() || runs > 8) {
                Add("river", "the gap from z " + Number(from) + " to " + Number(to) +
                                 " is longer than a jump from z " + Number(takeoff) +
                                 " reaches (to z " + Number(reach) +
                                 ") and no raft run starts within that reach");
                return false;
            }
            // The nearest far end of all the decks counts, because the crowd may be on any raft of
            // the run and has to leave before the shortest one ends.
            float runEnd = std::numeric_limits<float>::max();
            float topLow = std::numeric_limits<float>::max();
            float topHigh = -std::numeric_limits<float>::max();
            for (const RaftPiece* raft : run) {
                for (const WorldBox& deck : raft->Decks) {
                    runEnd = std::min(runEnd, deck.Max.z);
                    const float half = (deck.Max.x - deck.Min.x) * 0.5f;
                    // A raft can slide over its whole lane, so a deck 10 wide in a lane centred on
                    // x 0 can carry riders from -45 to 45. The range also keeps the ground's width
                    // and the lanes of earlier runs, so a trigger further on has to span them all.
                    lane.Low = std::min(lane.Low, raft->LaneCentreX - RaftLaneLimit - half);
                    lane.High = std::max(lane.High, raft->LaneCentreX + RaftLaneLimit + half);
                    const float width = deck.Max.x - deck.Min.x;
                    const float needed = CrowdBounds::CrowdWidth(crowd, rules_.AgentRadius);
                    // A deck exactly as wide as the crowd is reported too: there has to be room to
                    // spare.
                    if (width <= needed) {
                        Add("raft", raft->Path + " is " + Number(width) +
                                        " wide: the largest crowd that can reach it (" +
                                        std::to_string(crowd) + " agents) is " + Number(needed) +
                                        " across");
                    }
                }
                const float top = DeckTop(*raft);
                // The swing moves the origin from minus to plus the amplitude around y 0. With a
                // deck top of 0.4 and an amplitude of 0.2, riders' feet are between 0.2 and 0.6.
                topLow = std::min(topLow, top - rules_.RaftSwingingAmplitude);
                topHigh = std::max(topHigh, top + rules_.RaftSwingingAmplitude);
            }
            lowestFeet = std::min(lowestFeet, topLow);
            const WorldBox* far = nullptr;
            for (const MarkedTrigger& jump : course_.Jumps) {
                for (const WorldBox& box : jump.Boxes) {
                    // The jump off must begin after the crowd has landed and at least an agent's
                    // diameter before the nearest raft end, span the whole lane, and overlap the
                    // riders' heights at some point of the swing. The nearest such trigger is
                    // taken, as the crowd meets it first.
                    if (box.Min.z > takeoff + JumpRun &&
                        box.Min.z <= runEnd - 2.0f * rules_.AgentRadius && box.Min.x <= lane.Low &&
                        box.Max.x >= lane.High &&
                        box.OverlapsY(topLow, topHigh + rules_.AgentHeight) &&
                        (far == nullptr || box.Min.z < far->Min.z)) {
                        far = &box;
                    }
                }
            }
            if (far == nullptr) {
                Add("river", "the raft run that ends at z " + Number(runEnd) +
                                 " has no jump trigger across its whole lane (x " +
                                 Number(lane.Low) + ".." + Number(lane.High) +
                                 ") before its far end: the crowd would ride on and fall off");
                return false;
            }
            // The trigger found lies more than a JumpRun past the last one, so takeoff moves
            // forward in each round.
            takeoff = far->Min.z;
            rode = true;
        }
        // Plain jumps get here too, with the ground's own width as the lane and the ground line as
        // the lowest feet. Gaps that were reported as impossible to cross have already returned.
        CheckWaterUnder(from, to, lane, lowestFeet);
        return rode;
    }

    // The crowd is steered only by the rafts: between two raft runs it runs
    // straight on, sliding onto each group it touches. Following the best
    // play (after a raft run the player aims at the next ally group and
    // around enemies), every ally group must be reachable, and no fight that
    // cannot be avoided may cost the whole crowd.
    void CheckReach(std::optional<float> finish, const std::vector<float>& rides) {
        // Groups and tents in one list, so that they can be met in course order. Exactly one of
        // the two pointers is set; they point into the model, which outlives this list.
        struct Piece {
            float Z;
            const GroupPiece* Group;
            const TentPiece* Tent;
        };
        std::vector<Piece> pieces;
        for (const GroupPiece& group : course_.Groups) {
            pieces.push_back({group.Position.z, &group, nullptr});
        }
        for (const TentPiece& tent : course_.Tents) {
            pieces.push_back({tent.Position.z, nullptr, &tent});
        }
        std::sort(pieces.begin(), pieces.end(),
                  [](const Piece& a, const Piece& b) { return a.Z < b.Z; });
        // Where the crowd comes by, while it is known: a raft ride loses it
        // until the crowd is on an ally group's line again.
        float crowdX = rules_.Start.x;
        // True while crowdX is known. At the start it is, since nothing has moved the crowd off
        // the line it starts on.
        bool placed = true;
        long long crowd = 1;
        std::size_t ride = 0;
        for (const Piece& piece : pieces) {
            // What stands beyond the finish line is never met by the running crowd. Without a
            // finish line, all pieces count.
            if (finish && piece.Z > *finish) {
                break;
            }
            // The ride ends are in ascending order, so each is used up once, by the first piece at
            // or past it. After a ride that ends at z 60, a group at z 70 finds the crowd's place
            // unknown.
            for (; ride < rides.size() && rides[ride] <= piece.Z; ++ride) {
                placed = false;
            }
            if (piece.Tent != nullptr) {
                // Unlike in LargestCrowdBefore, a multiplier of 0 really empties the crowd here,
                // because this follows a run rather than an upper bound.
                crowd = std::min<long long>(crowd * std::max(0, piece.Tent->Multiplier),
                                            CrowdBounds::LargestCrowd);
                continue;
            }
            const GroupPiece& group = *piece.Group;
            const bool allies = group.What == GroupPiece::Kind::Allies;
            // The radius of the group's trigger sphere: one unit plus one for each ring of agents,
            // half as much again for enemies. With two rings that is 3 for allies and 4.5 for
            // enemies.
            const float sphere =
                (allies ? 1.0f : 1.5f) *
                (1.0f + static_cast<float>(RingLayout::RingsFor(group.AgentsCount)));
            // After a ride the player is taken to have steered for the next ally group, which puts
            // the crowd on that group's line. Enemies met before it are passed over, as the player
            // could steer around them.
            if (!placed) {
                if (allies) {
                    crowdX = group.Position.x;
                    placed = true;
                    crowd =
                        std::min<long long>(crowd + group.AgentsCount, CrowdBounds::LargestCrowd);
                }
                continue;
            }
            // The crowd touches a group with its rim, so half its width is added to the sphere: a
            // sphere of 3 and a crowd 4 wide reach 5. A group exactly that far away is not
            // touched.
            const float reach = sphere + 0.5f * CrowdBounds::CrowdWidth(static_cast<int>(crowd),
                                                                        rules_.AgentRadius);
            const bool touched = std::abs(group.Position.x - crowdX) < reach;
            if (allies && !touched) {
                Add("reach", group.Path + " at x " + Number(group.Position.x) + ", z " +
                                 Number(group.Position.z) +
                                 " is out of the crowd's reach: the crowd comes by at x " +
                                 Number(crowdX) + ", and the group's trigger with the crowd's " +
                                 "width reaches " + Number(reach) + " from it");
            } else if (touched) {
                // Touching either kind of group pulls the crowd onto its line, which decides what
                // it meets next. An ally group that is missed adds no agents, so later fights are
                // judged with the smaller crowd.
                crowdX = group.Position.x;
                if (allies) {
                    crowd =
                        std::min<long long>(crowd + group.AgentsCount, CrowdBounds::LargestCrowd);
                } else if (crowd <= group.AgentsCount) {
                    // Agents fall one for one, so equal numbers already lose the crowd: 10 against
                    // 10 leaves nobody, while 30 against 12 leaves 18.
                    Add("reach", group.Path + " at z " + Number(group.Position.z) + " (" +
                                     std::to_string(group.AgentsCount) +
                                     " enemies) cannot be avoided and can take the whole crowd "
                                     "of at most " +
                                     std::to_string(crowd) + " agents it meets");
                    // The walk goes on with an empty crowd, so that groups further along are still
                    // checked.
                    crowd = 0;
                } else {
                    crowd -= group.AgentsCount;
                }
            }
        }
    }

    // Collects the river triggers that lie deep enough and then sweeps along z to see whether
    // together they cover the gap.
    void CheckWaterUnder(float from, float to, Lane lane, float lowestFeet) {
        // Riders stand at lowestFeet; the water must lie below them.
        std::vector<Span> covered;
        for (const MarkedTrigger& river : course_.Rivers) {
            for (const WorldBox& box : river.Boxes) {
                // Each box has to span the lane by itself; two boxes side by side are not joined
                // in x.
                if (box.Min.x <= lane.Low && box.Max.x >= lane.High &&
                    box.Max.y < lowestFeet - 0.05f) {
                    covered.push_back({box.Min.z, box.Max.z});
                }
            }
        }
        std::sort(covered.begin(), covered.end(),
                  [](const Span& a, const Span& b) { return a.From < b.From; });
        // Grows from the near edge. For a gap from z 50 to 80, boxes at 49..65 and 65.02..81 move
        // it to 65 and then to 81, which covers the gap. A box that starts beyond the seam leaves
        // a hole, and since the rest start no earlier, the hole stays.
        float reached = from;
        for (const Span& span : covered) {
            if (span.From <= reached + Seam) {
                reached = std::max(reached, span.To);
            }
        }
        if (reached < to) {
            Add("river", "no river trigger lies under the gap from z " + Number(from) + " to " +
                             Number(to) + " across x " + Number(lane.Low) + ".." +
                             Number(lane.High) + " below y " + Number(lowestFeet) +
                             ": an agent that falls in never drowns");
        }
    }

    // Takes in all rafts of the set, including those that no gap on the centre line uses. The lane
    // test is on the local x; a raft at exactly 40 passes.
    void CheckRafts() {
        for (const RaftPiece& raft : course_.Rafts) {
            if (std::abs(raft.LocalX) > RaftLaneLimit) {
                Add("raft", raft.Path + " stands at local x " + Number(raft.LocalX) +
                                ", outside the lane of x -40..40 the rafts wrap in");
            }
            if (raft.Decks.empty()) {
                Add("raft", raft.Path + " has no solid collider to land on");
            }
            // Each deck is tested on its own, so one raft can give several findings.
            for (const WorldBox& deck : raft.Decks) {
                if (deck.Max.y - deck.Min.y < MinimumThickness) {
                    Add("floor", raft.Path + " is " + Number(deck.Max.y - deck.Min.y) +
                                     " thick; a falling agent can pass through less than " +
                                     Number(MinimumThickness));
                }
            }
        }
    }

    // The tests do not exclude each other: a group can be reported for its count, its label, its
    // collider and its place in the same pass.
    void CheckGroups() {
        for (const GroupPiece& group : course_.Groups) {
            const char* what = group.What == GroupPiece::Kind::Allies ? "ally" : "enemy";
            if (group.AgentsCount < 1) {
                Add("group", group.Path + " is an " + std::string(what) + " group of " +
                                 std::to_string(group.AgentsCount) +
                                 " agents: it would still show one");
            }
            if (!group.HasLabelPlace) {
                Add("group", group.Path + " has no CounterLabelPlace for its number");
            }
            if (group.HasOwnCollider) {
                Add("group", group.Path +
                                 " carries a collider of its own: the set-up adds the group's "
                                 "trigger sphere, and a fight switches off the first collider");
            }
            if (GroundAt(group.Position.x, group.Position.z) == nullptr) {
                Add("group", group.Path + " at x " + Number(group.Position.x) + ", z " +
                                 Number(group.Position.z) + " stands over no ground");
            }
            // The camera's band is symmetric about x 0, so one comparison of the distance covers
            // both sides.
            if (std::abs(group.Position.x) > rules_.CameraHorizontalConstraint) {
                Add("group", group.Path + " at x " + Number(group.Position.x) +
                                 " stands outside the camera's band of x -" +
                                 Number(rules_.CameraHorizontalConstraint) + ".." +
                                 Number(rules_.CameraHorizontalConstraint));
            }
        }
    }

    void CheckTents() {
        for (const TentPiece& tent : course_.Tents) {
            // A multiplier of 1 passes: it changes nothing but does not empty the crowd.
            if (tent.Multiplier < 1) {
                Add("tent", tent.Path + " multiplies the crowd by " +
                                std::to_string(tent.Multiplier) + ", which ends the run");
            }
            if (!tent.FirstColliderIsTrigger) {
                Add("tent", tent.Path +
                                " needs a trigger as the first collider of its object: it is "
                                "what the crowd runs into and what the tent switches off");
            }
            if (!tent.HasLabelPlace) {
                Add("tent", tent.Path + " has no CounterLabelPlace for its number");
            }
            if (GroundAt(tent.Position.x, tent.Position.z) == nullptr) {
                Add("tent",
                    tent.Path + " at z " + Number(tent.Position.z) + " stands over no ground");
            }
        }
    }

    void CheckPits() {
        // One island with a pit is enough for the whole set. The two lists below name single
        // objects and are reported whatever this count is.
        if (course_.PitIslands == 0) {
            Add("pit", "has no island with a pit (an IslandContainer with withPit)");
        }
        for (const std::string& path : course_.IncompleteIslandContainers) {
            Add("reference", path + " has no fullIsland or no withPitIsland");
        }
        for (const std::string& path : course_.PitsWithoutWater) {
            Add("pit", path + " shows its pit island, which has no river trigger for the pit");
        }
    }

    void CheckConfetti() {
        if (course_.Confetti == 0) {
            Add("confetti", "has no Confetti for the finish");
        } else if (course_.ConfettiPairs == 0) {
            Add("confetti", "its Confetti has no effect pairs to play");
        }
        if (course_.ConfettiPairsIncomplete > 0) {
            Add("reference", std::to_string(course_.ConfettiPairsIncomplete) +
                                 " of its confetti pairs lack an effect (first or second)");
        }
    }

    // Treats the steps as one set of trigger boxes and tests whether the tower of the largest
    // possible crowd can form in front of them, fit between their sides and be caught at each
    // height.
    void CheckStairs(std::optional<float> finish) {
        if (course_.StairsGenerators == 0) {
            Add("stairs", "has no staircase (a StairsGenerator with its StairSteps)");
            return;
        }
        if (course_.Steps.empty()) {
            Add("stairs", "its StairsGenerator has no StairStep under it");
            return;
        }
        std::vector<WorldBox> steps;
        for (const StepPiece& step : course_.Steps) {
            if (!step.HasLabel) {
                Add("reference", step.Path + " has no multiplierLabel");
            }
            if (step.Triggers.empty()) {
                Add("stairs", step.Path +
                                  " has no trigger collider on its own object: no agent "
                                  "would stop on it");
            }
            steps.insert(steps.end(), step.Triggers.begin(), step.Triggers.end());
        }
        // From here on the tests need both a step to touch and a finish line to measure from. What
        // is missing has already been reported.
        if (steps.empty() || !finish) {
            return;
        }
        const int crowd = LargestCrowdBefore(*finish);
        const int rows = CrowdBounds::TowerRows(crowd);
        const int count = static_cast<int>(course_.Steps.size());
        // Steps are counted by object, not by trigger box, and there must be one more than the
        // tower has rows: a tower of 12 rows needs 13.
        if (count <= rows) {
            Add("stairs", std::to_string(count) +
                              " steps are too few for the tower of the largest crowd this set "
                              "can produce (" +
                              std::to_string(crowd) + " agents in " + std::to_string(rows) +
                              " rows): it needs more than " + std::to_string(rows));
        }
        float front = std::numeric_limits<float>::max();
        float bottom = std::numeric_limits<float>::max();
        float top = -std::numeric_limits<float>::max();
        for (const WorldBox& box : steps) {
            front = std::min(front, box.Min.z);
            bottom = std::min(bottom, box.Min.y);
            top = std::max(top, box.Max.y);
        }
        if (front <= *finish) {
            Add("stairs", "the staircase begins at z " + Number(front) +
                              ", not past the finish line at z " + Number(*finish));
        }
        CheckStackingRoom(*finish, front, crowd);
        // The finish slides the crowd to x = 0; agents not yet lifted into
        // the tower meet the steps at ground height, beside it at worst as
        // wide as the ground they ran on.
        const WorldBox* ground = GroundAt(rules_.Start.x, *finish);
        // The widest of three demands wins. With an agent radius of 0.5 and ground from x -8 to 3,
        // they are 6, 5.5 and 8, so the steps must span -8 to 8. The wider side of the ground
        // counts for both sides.
        const float halfWidth =
            std::max({MinimumStairsWidth * 0.5f, TowerHalfWidth + rules_.AgentRadius,
                      ground != nullptr ? std::max(-ground->Min.x, ground->Max.x) : 0.0f});
        for (const WorldBox& box : steps) {
            // Each box has to span the width alone. Only the first that falls short is reported,
            // to keep one mistake repeated over a staircase to one finding.
            if (box.Min.x > -halfWidth || box.Max.x < halfWidth) {
                Add("stairs", "the steps span x " + Number(box.Min.x) + ".." + Number(box.Max.x) +
                                  ", narrower than the x -" + Number(halfWidth) + ".." +
                                  Number(halfWidth) + " the crowd reaches them in");
                break;
            }
        }
        // Row -1 stands for the agents still on the ground, and row 0 is the tower's lowest row.
        // With the ground at 0, a base height of 1 and a row spacing of 2, say, row 3 has its feet
        // at 7.
        for (int row = -1; row < rows; ++row) {
            const float feet = row < 0 ? GroundY()
                                       : GroundY() + CrowdBounds::TowerBaseHeight +
                                             CrowdBounds::TowerRowSpacing * row;
            const bool caught = std::any_of(steps.begin(), steps.end(), [&](const WorldBox& box) {
                // The small offset keeps a step whose top is exactly at the feet from counting as
                // one that catches the row.
                return box.OverlapsY(feet + 0.01f, feet + rules_.AgentHeight);
            });
            if (!caught) {
                Add("stairs", "the tower row at height " + Number(feet) +
                                  " meets no step (the steps reach from y " + Number(bottom) +
                                  " to " + Number(top) + "): its agents would march on for ever");
                break;
            }
        }
    }

    // The tower marches while it is stacked; every crowd from the size at
    // which stacking gets quick up to the largest this set brings must be
    // stacked before its front meets the first step, or its upper rows never
    // form. (A smaller tower takes up to 12 s and may still be forming.)
    void CheckStackingRoom(float finish, float front, int largest) {
        // The tower moves at twice the agents' speed, so stacking time turns straight into
        // distance: at an AgentsSpeed of 5, three seconds take 30 units.
        const float march = 2.0f * rules_.AgentsSpeed;
        float needed = 0.0f;
        int slowest = 0;
        // Tries each crowd size instead of only the largest, so nothing depends on a bigger crowd
        // taking longer to stack. If the largest crowd is below the quick size, the loop never
        // runs, slowest stays 0 and nothing is reported.
        for (int agents = CrowdBounds::QuickTowerAgents; agents <= largest; ++agents) {
            const float distance = march * CrowdBounds::TowerSeconds(agents);
            if (distance > needed) {
                needed = distance;
                slowest = agents;
            }
        }
        // The container is at most at the line when the tower starts, and
        // its agents reach a radius beyond it.
        const float room = front - finish - rules_.AgentRadius;
        // With 30 units needed and a radius of 0.5, stairs that begin 30.5 past the line just
        // pass. The message adds the radius back, so that it names a distance from the line
        // itself.
        if (slowest > 0 && room < needed) {
            Add("stairs", "the staircase begins " + Number(front - finish) +
                              " units past the finish line, but a tower of " +
                              std::to_string(slowest) + " agents marches " + Number(needed) +
                              " units while it is stacked: its upper rows would never form "
                              "(the stairs must begin at least " +
                              Number(needed + rules_.AgentRadius) + " units past the line)");
        }
    }

    const CourseModel& course_;
    const CourseRules& rules_;
    const std::string& where_;
    ContentFindings& findings_;
};

}  // namespace

void CheckCourse(const CourseModel& course, const CourseRules& rules, const std::string& where,
                 ContentFindings& findings) {
    // The checker keeps references to all four arguments, so it lives for this one expression
    // only. Stored for longer, it could outlast the name it was given, which CheckContent passes
    // as a temporary.
    CourseCheck(course, rules, where, findings).Run();
}

}  // namespace Quellbank::Host
