/*
 * Checks the content checker by feeding it the shipped content, which must give no findings, and
 * then copies of it with one thing broken. Each row of BrokenCases edits the scene JSON, or a
 * settings or template file beside it, through the small path helpers; BrokenContent writes the
 * result to a folder and Check runs the rules over it. A row passes when the expected rule is
 * reported at the expected place and nothing is reported elsewhere. The remaining tests cover the
 * command line's output and exit status, and the crowd size arithmetic in CrowdBounds.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "GameTestSupport.h"
#include "app/ContentCheck.h"
#include "app/CrowdBounds.h"
#include "app/Host.h"
#include "game/GameTypes.h"

namespace {

using GameTest::ShippedContent;
using GameTest::TempFolder;
using Quellbank::Host::ContentFinding;
using Json = nlohmann::json;

// Handed both to CheckContent and to the command's setup, so the two ways of checking load content
// with the same registered game types.
void Prepare(Engine::Runtime& runtime) {
    Quellbank::RegisterGameTypes(runtime.Types());
}

// Mutes the log's standard error while the check runs, since broken content is expected here, and
// turns it back on afterwards because the setting is global.
std::vector<ContentFinding> Check(const std::filesystem::path& folder) {
    Engine::Log::SetStandardError(false);
    auto findings = Quellbank::Host::CheckContent(folder, Prepare);
    Engine::Log::SetStandardError(true);
    return findings;
}

// Formats findings for a failure message: each on an indented line of its own, or " none", so the
// result can follow "findings:" directly.
std::string Lines(const std::vector<ContentFinding>& findings) {
    std::string lines;
    for (const ContentFinding& finding : findings) {
        lines += "\n  " + finding.Line();
    }
    return lines.empty() ? " none" : lines;
}

// The first object named name (a path of names, "PlatformsLevel2/FinishLine")
// among items and their children.
Json* Find(Json& items, const std::string& path) {
    // Only the first name of the path is matched at this level; the rest is handed down to the
    // children. A path therefore has to start at one of the given items, and an object deeper down
    // is not found by its bare name.
    const auto slash = path.find('/');
    const std::string head = path.substr(0, slash);
    for (Json& item : items) {
        if (item.value("name", "") == head) {
            if (slash == std::string::npos) {
                return &item;
            }
            // When a same-named item lacks the rest of the path, the search goes on with its next
            // sibling instead of giving up. For an item without children, operator[] adds a null
            // entry, which iterates as empty.
            if (Json* found = Find(item["children"], path.substr(slash + 1))) {
                return found;
            }
        }
    }
    return nullptr;
}

// Takes the object at path out of the scene.
void Remove(Json& scene, const std::string& path) {
    // Splits off the last name, because erasing needs the array that holds the object and not the
    // object itself. A path without a slash names an object at the top of the scene.
    const auto slash = path.rfind('/');
    Json& parent = slash == std::string::npos
                       ? scene["objects"]
                       : (*Find(scene["objects"], path.substr(0, slash)))["children"];
    const std::string name = path.substr(slash == std::string::npos ? 0 : slash + 1);
    for (auto it = parent.begin(); it != parent.end(); ++it) {
        if (it->value("name", "") == name) {
            // Returns at once: erasing invalidates the iterator, and only the first match is meant
            // to go.
            parent.erase(it);
            return;
        }
    }
    // A path that matches nothing must stop the test; otherwise the case would go on to check
    // unbroken content.
    throw std::runtime_error("no " + path + " to remove");
}

// Returns a reference into the scene, so assigning through it edits the document that is written
// back.
Json& At(Json& scene, const std::string& path) {
    Json* found = Find(scene["objects"], path);
    if (found == nullptr) {
        throw std::runtime_error("the shipped scene has no " + path);
    }
    return *found;
}

// The fields of the first component of this type, again as a live reference. Throwing on a missing
// type keeps a case from silently breaking nothing.
Json& Fields(Json& object, const std::string& type) {
    for (Json& component : object["components"]) {
        if (component["type"] == type) {
            return component["fields"];
        }
    }
    throw std::runtime_error("no " + type + " on " + object.value("name", ""));
}

// A copy of the shipped content with one change, in a folder of its own.
class BrokenContent {
  public:
    using Change = std::function<void(Json& scene, const std::filesystem::path& folder)>;

    // Copies everything, then parses scene.json, applies the change and writes the scene back. The
    // write comes last, so a change must edit the scene through its Json argument: whatever it
    // wrote to scene.json in the folder would be overwritten. Other files are edited through the
    // folder.
    explicit BrokenContent(const Change& change) {
        std::filesystem::copy(ShippedContent, Root(), std::filesystem::copy_options::recursive);
        std::ifstream in(Root() / "scene.json");
        Json scene = Json::parse(in);
        // Closed before the same file is opened for writing below.
        in.close();
        change(scene, Root());
        std::ofstream(Root() / "scene.json") << scene.dump(1);
    }
    std::filesystem::path Root() const { return temp_.Root() / "content"; }

  private:
    TempFolder temp_;
};

// The baseline for the broken cases: because the shipped content has no findings, whatever a
// broken copy reports comes from its one change.
TEST(LevelContentCheck, TheShippedContentKeepsEveryRule) {
    const std::vector<ContentFinding> findings = Check(ShippedContent);
    EXPECT_TRUE(findings.empty()) << "findings:" << Lines(findings);
}

// Rule and Where are compared for equality with a finding's fields, so they must match the
// checker's wording exactly.
struct BrokenCase {
    const char* Name;
    BrokenContent::Change Break;
    const char* Rule;
    const char* Where;
};

// For files other than scene.json, which BrokenContent itself reads and writes back.
void EditFile(const std::filesystem::path& file, const std::function<void(Json&)>& change) {
    std::ifstream in(file);
    Json document = Json::parse(in);
    in.close();
    change(document);
    std::ofstream(file) << document.dump(1);
}

// One row per fault. Each change should touch a single place, since the test also rejects findings
// that name any other place. Object paths follow the shipped scene, so renaming an object there
// means changing its row here.
const BrokenCase BrokenCases[] = {
    {"a dangling reference",
     [](Json& s, auto&) {
         // No object has this id, so the content fails to load and the finding names the content
         // as a whole, not a platform set.
         Fields(At(s, "Environment"), "Quellbank.Environment")["camera"] = "gone";
     },
     "load", "content"},
    {"a set without a finish line", [](Json& s, auto&) { Remove(s, "PlatformsLevel2/FinishLine"); },
     "finish", "platform set 2"},
    {"a staircase too low for its largest tower",
     [](Json& s, auto&) {
         Json& steps = At(s, "PlatformsLevel1/Stairs")["children"];
         // Keeps the first three steps and drops the rest.
         steps.erase(steps.begin() + 3, steps.end());
     },
     "stairs", "platform set 1"},
    {"stairs so close to the finish that the tower is not stacked before them",
     [](Json& s, auto&) { At(s, "PlatformsLevel2/Stairs")["position"][2] = 300; }, "stairs",
     "platform set 2"},
    {"a river longer than a jump with no raft run",
     [](Json& s, auto&) { Remove(s, "PlatformsLevel1/River/Rafts"); }, "river", "platform set 1"},
    {"a raft run with no jump at its far end",
     [](Json& s, auto&) { Remove(s, "PlatformsLevel3/SecondRiver/FarJump"); }, "river",
     "platform set 3"},
    {"an island's edge with no jump trigger",
     [](Json& s, auto&) { Remove(s, "PlatformsLevel1/EdgeJump"); }, "gap", "platform set 1"},
    {"no water under a river", [](Json& s, auto&) { Remove(s, "PlatformsLevel2/Water"); }, "river",
     "platform set 2"},
    {"a raft outside the lane it wraps in",
     [](Json& s, auto&) { At(s, "PlatformsLevel2/FirstRiver/Rafts/Raft")["position"][0] = 45; },
     "raft", "platform set 2"},
    {"a raft narrower than the crowd that reaches it",
     [](Json& s, auto&) { At(s, "PlatformsLevel2/SecondRiver/Rafts/Raft/Deck")["scale"][0] = 3; },
     "raft", "platform set 2"},
    {"a thin floor",
     [](Json& s, auto&) {
         Json& ground = At(s, "PlatformsLevel3/StartIsland/Ground");
         // The position is minus half the new scale, so a ground of unit height gets thinner while
         // its top stays at zero.
         ground["position"][1] = -0.1;
         ground["scale"][1] = 0.2;
     },
     "floor", "platform set 3"},
    {"no island with a pit",
     [](Json& s, auto&) {
         Fields(At(s, "PlatformsLevel3/PitIsland"), "Quellbank.IslandContainer")["withPit"] = false;
     },
     "pit", "platform set 3"},
    {"no confetti", [](Json& s, auto&) { Remove(s, "PlatformsLevel1/Confetti"); }, "confetti",
     "platform set 1"},
    {"an ally group beyond the camera's band",
     [](Json& s, const std::filesystem::path& folder) {
         // A band narrow enough that a group within the crowd's reach is beyond it.
         EditFile(folder / "settings/Settings.json",
                  [](Json& settings) { settings["fields"]["cameraHorizontalConstraint"] = 3.0; });
         // Half a unit beyond the band of 3.0 just written to the settings; this case needs both
         // files changed.
         At(s, "PlatformsLevel1/Allies")["position"][0] = 3.5;
     },
     "group", "platform set 1"},
    {"a tent that empties the crowd",
     [](Json& s, auto&) {
         Fields(At(s, "PlatformsLevel2/Tent"), "Quellbank.Tent")["agentsCountMultiplier"] = 0;
     },
     "tent", "platform set 2"},
    {"a result screen that shows from the start",
     [](Json& s, auto&) { At(s, "Canvas/WinLoseScreen")["active"] = true; }, "result-screen",
     "scene"},
    {"a star with one child",
     [](Json& s, auto&) { Remove(s, "Canvas/WinLoseScreen/CentralFrame/Stars/Star2/Full"); },
     "result-screen", "scene"},
    {"a restart button a lost run never shows",
     [](Json& s, auto&) { At(s, "Canvas/WinLoseScreen/RestartGameButton")["active"] = false; },
     "restart-button", "scene"},
    {"something besides the crowd in the agents container",
     [](Json& s, auto&) {
         // Copied by value, because Remove destroys the original before the copy is put under the
         // container.
         Json place = At(s, "CrowdLabelPlace");
         Remove(s, "CrowdLabelPlace");
         At(s, "AgentsContainer")["children"] = Json::array({place});
     },
     "agents-container", "scene"},
    {"a camera looking back",
     [](Json& s, auto&) {
         At(s, "Main Camera")["rotation"] = {38, 180, 0};
     },
     "camera", "scene"},
    {"a player agent that cannot glow",
     [](Json&, const std::filesystem::path& folder) {
         EditFile(folder / "templates/player-agent.json", [](Json& agent) {
             Json& figure = agent["root"]["children"][0];
             // Erases by index: the material's second colour goes and the first stays.
             Fields(figure, "Engine.MeshRenderer")["material"]["colors"].erase(1);
         });
     },
     "template", "settings"},
};

TEST(LevelContentCheck, EachBrokenRuleIsNamedWhereItIsBroken) {
    for (const BrokenCase& broken : BrokenCases) {
        SCOPED_TRACE(broken.Name);
        const BrokenContent content(broken.Break);
        const std::vector<ContentFinding> findings = Check(content.Root());
        // Other findings may stand beside the expected one; the loop below only requires that they
        // name the same place.
        const bool named = std::any_of(findings.begin(), findings.end(), [&](const auto& f) {
            return f.Rule == broken.Rule && f.Where == broken.Where;
        });
        EXPECT_TRUE(named) << "expected a \"" << broken.Rule << "\" finding in " << broken.Where
                           << "; findings:" << Lines(findings);
        // One fault, not an avalanche: every finding is about it.
        for (const ContentFinding& finding : findings) {
            EXPECT_EQ(finding.Where, broken.Where) << finding.Line();
        }
    }
}

// Exit statuses checked here: 0 without findings, 1 with findings, 2 for arguments that do not go
// together.
TEST(LevelContentCheck, TheCommandPrintsOneLinePerFindingAndFailsOnAny) {
    Quellbank::Host::HeadlessSetup setup;
    setup.Prepare = Prepare;
    // Joins both streams into one string, so a stray line on either of them breaks the exact
    // comparison below.
    const auto run = [&](const std::vector<std::string>& arguments, std::string& output) {
        std::ostringstream out;
        std::ostringstream err;
        const int status = Quellbank::Host::RunHost(arguments, setup, out, err);
        output = out.str() + err.str();
        return status;
    };
    std::string output;
    EXPECT_EQ(run({"--check-content", "--content", ShippedContent.string()}, output), 0) << output;

    // Two faults in different sets, to show that the check does not stop at the first and prints
    // in set order.
    const BrokenContent content([](Json& s, auto&) {
        Remove(s, "PlatformsLevel1/FinishLine");
        Remove(s, "PlatformsLevel3/Confetti");
    });
    EXPECT_EQ(run({"--check-content", "--content", content.Root().string()}, output), 1);
    std::istringstream lines(output);
    std::vector<std::string> printed;
    for (std::string line; std::getline(lines, line);) {
        printed.push_back(line);
    }
    EXPECT_EQ(printed, std::vector<std::string>(
                           {"platform set 1: has no finish line (a FinishEffector with a trigger "
                            "collider) [finish]",
                            "platform set 3: has no Confetti for the finish [confetti]"}));

    EXPECT_EQ(run({"--check-content", "--frames", "3"}, output), 2) << output;
}

// The row count does not grow steadily with the crowd: 3 agents make 3 rows but 4 make only 2, and
// 25 make 5. The largest crowd's result therefore says nothing certain about smaller ones.
TEST(CrowdBounds, TowerRowsFollowTheFinishsPlan) {
    const std::pair<int, int> cases[] = {{1, 1},  {2, 2},  {3, 3},  {4, 2},  {10, 2},
                                         {12, 2}, {25, 5}, {36, 6}, {50, 8}, {100, 16}};
    for (const auto& [agents, rows] : cases) {
        EXPECT_EQ(Quellbank::Host::CrowdBounds::TowerRows(agents), rows) << agents;
    }
    // A ring of radius 2 around the centre, each agent 0.3 off its slot at most.
    EXPECT_FLOAT_EQ(Quellbank::Host::CrowdBounds::CrowdWidth(25, 0.25f), 5.1f);
    // One agent more than two full rings hold opens a third: 2 x 3 + 2 x 0.3 + 2 x 0.25 = 7.1,
    // against 4 + 0.6 + 0.5 = 5.1 for 25 agents.
    EXPECT_FLOAT_EQ(Quellbank::Host::CrowdBounds::CrowdWidth(26, 0.25f), 7.1f);
}

}  // namespace
