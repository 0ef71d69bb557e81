// Files written to hurt: nested past any stack, numbers past any double,
// tokens JSON does not have, cut short, broken UTF-8, or simply huge. Each must
// end in a clear error or a safe fallback, quickly, and never in a crash.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "BrokenContent.h"
#include "ContentTestTypes.h"
#include "EngineTestSupport.h"
#include "engine/base/Log.h"
#include "engine/files/ContentError.h"
#include "engine/files/JsonFile.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsSettings.h"
#include "engine/prefs/Preferences.h"

namespace {

namespace fs = std::filesystem;
using EngineTest::BrokenContent;
using EngineTest::EngineFixture;
using EngineTest::TempFolder;

// Reserves the full length first, so the appends never reallocate even at 100,000 rounds. Zero
// rounds give an empty string.
std::string Repeat(const std::string& part, std::size_t times) {
    std::string text;
    text.reserve(part.size() * times);
    for (std::size_t i = 0; i < times; ++i) {
        text += part;
    }
    return text;
}

// A value nested `depth` lists deep, closed or cut off where it is deepest.
std::string DeepLists(std::size_t depth, bool closed = true) {
    // Depth 3 gives "[[[]]]" closed and "[[[" cut off. The text is built flat, so no depth can
    // exhaust the stack here.
    return Repeat("[", depth) + (closed ? Repeat("]", depth) : "");
}

// Pastes the fields in as raw text, so a case can hold what no JSON writer would produce, such as
// NaN or 1e400. A field named count then sits at /objects/0/components/0/fields/count, the pointer
// the expected messages spell out. It also puts the value six levels deep before its own nesting
// starts.
std::string Holding(const std::string& fields) {
    return R"({"objects": [{"components": [{"type": "Test.Holder", "fields": )" + fields + "}]}]}";
}

// The cast matters where char is signed: a byte such as 0xFF would be negative there and never
// reach 0x80.
bool HasRawNonAscii(const std::string& text) {
    return std::any_of(text.begin(), text.end(),
                       [](char c) { return static_cast<unsigned char>(c) >= 0x80; });
}

class HostileContent : public testing::Test, public EngineFixture {
  protected:
    // The component types must be known before a scene naming them is loaded. The folder member is
    // built before this body runs, so its path can be handed over here.
    HostileContent() {
        EngineTest::RegisterContentTestTypes(runtime.Types());
        Engine::Physics::RegisterTypes(runtime.Types());
        runtime.SetContentFolder(folder.Content());
    }
    TempFolder folder;
};

TEST_F(HostileContent, EveryHostileFileIsAnErrorNamingTheFileAndTheValue) {
    // Only the start of the pointer, a hundred levels of it, so the case does not depend on where
    // exactly the reported pointer ends.
    const std::string deepPointer = "scene.json: /objects/0" + Repeat("/0", 100) + "/";
    // The largest double is about 1.8e308, a number of 309 digits, so 400 digits overflow without
    // any exponent.
    const std::string longDigits = Repeat("1", 400);
    // Each case gives a name, the files and the fragments its message must hold. Sizes are chosen
    // so that one limit is met at a time. The 100,000 closed lists take about 200 KB, far below 4
    // MiB, so depth refuses them and not size. The 500 lists under count reach level 506, below
    // 512, so the type mismatch is what gets reported. The file over the limit is valid JSON
    // padded with blanks, 15 bytes too long.
    const std::vector<BrokenContent> cases = {
        {"lists nested 100,000 deep",
         {{"scene.json", R"({"objects": [)" + DeepLists(100'000) + "]}"}},
         {deepPointer, ": nests deeper than 512 levels, the most a content file may nest"}},
        {"objects nested 100,000 deep",
         {{"scene.json", Repeat(R"({"a": )", 100'000) + "1" + Repeat("}", 100'000)}},
         {"scene.json: /a/a/a/a/", ": nests deeper than 512 levels"}},
        {"nested deep and cut short there",
         {{"scene.json", DeepLists(100'000, false)}},
         {"scene.json: /0/0/0/", ": nests deeper than 512 levels"}},
        {"a double's overflow in a field",
         {{"scene.json", Holding(R"({"count": 1, "speed": 1e400})")}},
         {"scene.json: /objects/0/components/0/fields/speed: the number 1e400 is out of range: "
          "beyond what a double can hold"}},
        {"a negative overflow in a list",
         {{"scene.json", Holding(R"({"count": 1, "offset": [1, -1e400, 3]})")}},
         {"scene.json: /objects/0/components/0/fields/offset/1: the number -1e400 is out of "
          "range"}},
        {"an integer of 400 digits",
         {{"scene.json", Holding(R"({"count": )" + longDigits + "}")}},
         {"/fields/count: the number 1111111111", "... is out of range"}},
        {"an overflow inside lists inside objects",
         {{"scene.json", R"([1, [2, {"a": [3, 1e400]}]])"}},
         {"scene.json: /1/1/a/1: the number 1e400 is out of range"}},
        {"an overflow as the whole file", {{"scene.json", "1e400"}}, {"scene.json: the number"}},
        {"an overflow in an asset says where it was loaded for",
         {{"scene.json", Holding(R"({"count": 1, "settings": "a.json"})")},
          {"a.json", R"({"type": "Test.Tuning", "fields": {"speed": -1e999}})"}},
         {"a.json: /fields/speed: the number -1e999 is out of range",
          "(loaded for scene.json at /objects/0/components/0/fields/settings)"}},
        {"NaN", {{"scene.json", Holding(R"({"count": NaN})")}}, {"scene.json: not valid JSON: "}},
        {"Infinity",
         {{"scene.json", Holding(R"({"count": 1, "speed": Infinity})")}},
         {"scene.json: not valid JSON: ", "invalid literal"}},
        {"-Infinity",
         {{"scene.json", Holding(R"({"count": 1, "speed": -Infinity})")}},
         {"scene.json: not valid JSON: "}},
        {"empty", {{"scene.json", ""}}, {"scene.json: not valid JSON: "}},
        {"cut short inside a string",
         {{"scene.json", R"({"objects": [{"name": "Ra)"}},
         {"scene.json: not valid JSON: ", "missing closing quote"}},
        {"cut short after a value",
         {{"scene.json", R"({"objects": [{}, )"}},
         {"scene.json: not valid JSON: "}},
        {"a string of 1 MiB that never closes",
         {{"scene.json", R"({"objects": [{"name": ")" + std::string(1 << 20, 'a')}},
         {"scene.json: not valid JSON: ", "last read: '\"aaaa", "...'"}},
        {"invalid UTF-8",
         {{"scene.json", "{\"objects\": [{\"name\": \"Ra\xff\xfe\"}]}"}},
         {"scene.json: not valid JSON: ", "ill-formed UTF-8", "\\xFF"}},
        {"larger than the limit",
         {{"scene.json",
           R"({"objects": [)" + std::string(Engine::MaximumContentFileBytes, ' ') + "]}"}},
         {"scene.json: larger than 4 MiB, the most a content file may hold"}},
        {"a huge list where a number goes",
         {{"scene.json", Holding(R"({"count": [)" + Repeat("0,", 100'000) + "0]}")}},
         {"/fields/count: expected an integer from -2147483648 to 2147483647, found array "
          "[0,0,0,0,",
          "..."}},
        {"a deep value where a number goes",
         {{"scene.json", Holding(R"({"count": )" + DeepLists(500) + "}")}},
         {"/fields/count: expected an integer", "found array [[[[[[", "..."}},
    };

    for (const BrokenContent& c : cases) {
        // The load must fail before the message can be judged; what comes back is the full text,
        // checked below for length and bytes.
        const std::string message = EngineTest::ExpectLoadFails(runtime, c);
        // An excerpt at most: the longest message here is the pointer
        // 512 levels deep.
        EXPECT_LT(message.size(), 1500u) << c.name;
        // The bytes 0xFF and 0xFE from the broken name must come out escaped, as the text \xFF, so
        // that a message can go to a log or terminal as plain ASCII.
        EXPECT_FALSE(HasRawNonAscii(message)) << c.name;
    }
}

// The counterpart to the refusals above: a long but shallow and valid file must not trip a limit
// meant for damaged ones.
TEST_F(HostileContent, ManySmallObjectsLoadInFull) {
    std::string pairs;
    for (int i = 0; i < 20'000; ++i) {
        // Pairs run through a first, then b: i = 33 gives a 1 and b 1. They repeat after 32 * 32 =
        // 1024, so most entries are duplicates, and the count below shows that reading keeps them.
        // The std::string is needed because two plain literals cannot be added.
        pairs += (i == 0 ? "" : ",") + std::string(R"({"a":)") + std::to_string(i % 32) +
                 R"(,"b":)" + std::to_string((i / 32) % 32) + "}";
    }
    // The scene refers to this asset by file name, so both files must be written before the scene
    // is loaded.
    folder.Write(
        "physics.json",
        R"({"type": "Engine.PhysicsSettings", "fields": {"ignoredLayerPairs": [)" + pairs + "]}}");
    folder.Write("scene.json", R"({"objects": [{"components": [{"type": "Engine.PhysicsSetup",
                                   "fields": {"settings": "physics.json"}}]}]})");

    Engine::Scene& scene = runtime.LoadScene("scene.json");

    const auto setup = scene.FindObjectOfType<Engine::PhysicsSetup>();
    ASSERT_TRUE(setup);
    const auto& read = setup->Settings()->IgnoredLayerPairs();
    // Stops the test if entries are missing, since the lines below index the last one without a
    // check.
    ASSERT_EQ(read.size(), 20'000u);
    // The last pair is 19,999 % 32 = 31 and, with 19,999 / 32 = 624, 624 % 32 = 16. Finding it in
    // last place shows the order was kept too.
    EXPECT_EQ(read[19'999].A, 19'999 % 32);
    EXPECT_EQ(read[19'999].B, (19'999 / 32) % 32);
}

TEST(JsonExcerpt, ShowsSmallValuesWholeAndCutsLargeOnesShort) {
    using Json = nlohmann::json;
    // 100,000 levels, built without recursion.
    Json deep = Json::array();
    Json* inner = &deep;
    // Each list receives one element and is not touched again, so the pointer into it stays valid
    // while the walk goes on inward.
    for (int i = 0; i < 100'000; ++i) {
        inner->push_back(Json::array());
        inner = &inner->back();
    }
    // Each euro sign takes three bytes, so a limit counted in bytes can fall inside one.
    const std::string euros = Repeat("\xe2\x82\xac", 100);
    struct Case {
        const char* name;
        Json value;
        std::string shown;
    };
    // The excerpts are held to 60 bytes, three of them the dots. The list shows 1 + 28 * 2 = 57
    // bytes, the string a quote and 56 letters. For the euro signs a quote and 18 signs make 55; a
    // nineteenth would make 58, so the cut falls earlier.
    const std::vector<Case> cases = {
        {"small object", Json::parse(R"({"a": [1, 2.5, "x"], "b": null})"),
         R"({"a":[1,2.5,"x"],"b":null})"},
        {"long list", Json(std::vector<int>(100'000, 7)), "[" + Repeat("7,", 28) + "..."},
        {"long string", Json(std::string(1 << 20, 'a')), "\"" + std::string(56, 'a') + "..."},
        // A cut never splits a character in two.
        {"long string of euro signs", Json(euros), "\"" + Repeat("\xe2\x82\xac", 18) + "..."},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Engine::JsonExcerpt(c.value), c.shown) << c.name;
    }
    // Not in the table: copying a value this deep would itself recurse.
    EXPECT_EQ(Engine::JsonExcerpt(deep), Repeat("[", 57) + "...");
    EXPECT_EQ(Engine::QuotedExcerpt("a\"b"), R"("a\"b")");
    // Broken bytes and control characters alike turn into hex escapes, which keeps a message on
    // one line.
    EXPECT_EQ(Engine::BytesExcerpt("ok\xff\n"), "ok\\xFF\\x0A");
    // The limit includes the dots: 7 digits and 3 dots make 10.
    EXPECT_EQ(Engine::BytesExcerpt(std::string(1000, '1'), 10), "1111111...");
}

// Preferences: never a crash, never a lost launch. The file as found is kept.
class HostilePreferences : public testing::Test {
  protected:
    void SetUp() override {
        // The process id keeps test programs running side by side apart, the counter the tests
        // within one process.
        folder_ = fs::temp_directory_path() / ("quellbank-hostile-" + std::to_string(::getpid()) +
                                               "-" + std::to_string(counter_++));
        // An ended process may have had the same id and left its folder behind.
        fs::remove_all(folder_);
        fs::create_directories(folder_);
        Engine::Log::SetStandardError(false);
    }
    void TearDown() override {
        // With an error code remove_all reports failure instead of throwing, so the line that
        // turns standard error back on is still reached.
        std::error_code ignored;
        fs::remove_all(folder_, ignored);
        Engine::Log::SetStandardError(true);
    }

    fs::path File() const { return folder_ / "preferences.json"; }

    // Binary mode keeps line ends and broken bytes as they are, which the exact comparison with
    // the damaged text needs. A file that cannot be opened reads as empty.
    static std::string ReadText(const fs::path& path) {
        std::ifstream in(path, std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        return text.str();
    }

    fs::path folder_;
    std::vector<std::string> warnings_;
    // Declared after warnings_, so the list exists before the callback can run and outlives the
    // handle.
    Engine::Log::SinkHandle sink_ =
        Engine::Log::AddSink([this](Engine::LogLevel level, std::string_view line) {
            if (level == Engine::LogLevel::Warning) {
                // Copies the text, as a string_view does not own what it points to.
                warnings_.emplace_back(line);
            }
        });
    // Static because gtest builds a new fixture object for each test; an ordinary member would
    // start at 0 every time.
    static inline int counter_ = 0;
};

struct PreferencesCase {
    const char* name;
    std::string text;
    // What All() must return after loading, no more and no less.
    std::map<std::string, int, std::less<>> survivors;
    // A fragment one of the warnings holds.
    std::string warning;
};

TEST_F(HostilePreferences, EachIsReadAsDamagedKeepingWhatCanBeKept) {
    // 1,048,576 / 3 - 20 = 349,505 rounds of three bytes, or 1,048,515. Even with the longer
    // wrapper of 30 bytes the file stays 31 below 1 MiB, so it is parsed and not refused for its
    // size.
    const std::string nearlyMiB = Repeat("{},", (1 << 20) / 3 - 20);
    // Two kinds of damage are told apart. A value of the wrong kind or out of range costs only its
    // own key: with "c": 7 and "d": 2.5, c survives and d is reported. Text that is not JSON, or
    // too large, costs everything, even a good level that came before the break. The unclosed
    // string is kept 14 bytes under 1 MiB so that its missing quote is found first.
    const std::vector<PreferencesCase> cases = {
        {"a level nested 100,000 deep",
         R"({"CurrentLevel": )" + DeepLists(100'000) + "}",
         {},
         "nested deeper than 32 levels"},
        {"deep and cut short", DeepLists(100'000, false), {}, "a JSON array"},
        {"a shallow nested value beside a good key",
         R"({"Volume": 4, "CurrentLevel": [[[1]]]})",
         {{"Volume", 4}},
         "\"CurrentLevel\" holds a JSON array"},
        {"an overflow after the level",
         R"({"CurrentLevel": 3, "x": 1e400})",
         {{"CurrentLevel", 3}},
         "\"x\" holds 1e400, beyond the range of a double"},
        {"an overflow before the level",
         R"({"x": -1e400, "CurrentLevel": 3})",
         {{"CurrentLevel", 3}},
         "\"x\" holds -1e400"},
        {"overflows nested in another key",
         R"({"x": [1e400, {"y": -1e400}], "CurrentLevel": 3})",
         {{"CurrentLevel", 3}},
         "\"x\" holds a JSON array"},
        {"numbers before an overflow are counted wherever they are",
         R"({"a": [1, 2, 3.5], "b": 1e400, "c": 7, "d": 2.5})",
         {{"c", 7}},
         "\"d\" holds 2.5"},
        {"an overflow of 400 digits",
         R"({"x": )" + Repeat("9", 400) + R"(, "CurrentLevel": 3})",
         {{"CurrentLevel", 3}},
         "\"x\" holds 9999999999"},
        {"overflow look-alikes in strings and keys",
         R"({"x": "1e400", "y\"1e400": 1e400, "CurrentLevel": 3})",
         {{"CurrentLevel", 3}},
         "\"y\\\"1e400\" holds 1e400"},
        {"an overflow as the whole file", "1e400", {}, "expected an object of integers"},
        {"NaN", R"({"CurrentLevel": NaN})", {}, "not JSON"},
        {"Infinity", R"({"Volume": 1, "CurrentLevel": Infinity})", {}, "invalid literal"},
        {"-Infinity", R"({"CurrentLevel": -Infinity})", {}, "not JSON"},
        {"a list of 1 MiB", "[" + nearlyMiB + "{}]", {}, "a JSON array"},
        {"a list of 1 MiB beside the level",
         R"({"CurrentLevel": 2, "x": [)" + nearlyMiB + "{}]}",
         {{"CurrentLevel", 2}},
         "\"x\" holds a JSON array"},
        {"cut short after the level", R"({"CurrentLevel": 3, "x": [1,)", {}, "not JSON"},
        {"a string of 1 MiB that never closes",
         R"({"CurrentLevel": 3, "x": ")" + std::string((1 << 20) - 40, 'a'),
         {},
         "missing closing quote"},
        {"invalid UTF-8 in a key", "{\"\xff\": 1, \"CurrentLevel\": 3}", {}, "\\xFF"},
        {"invalid UTF-8 in a value", "{\"CurrentLevel\": \"\xc3\"}", {}, "ill-formed UTF-8"},
        {"larger than 1 MiB",
         R"({"CurrentLevel": 3, "x": ")" + std::string(1 << 20, 'a') + "\"}",
         {},
         "larger than 1 MiB"},
    };

    for (const PreferencesCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Without a fresh folder the damaged copy of the case before would still be there, and the
        // name ending in -1 would already be taken.
        fs::remove_all(folder_);
        fs::create_directories(folder_);
        warnings_.clear();
        { std::ofstream(File(), std::ios::binary) << c.text; }

        // The unnamed stream above is destroyed at the end of its statement, so the text is
        // flushed and closed before it is read here.
        Engine::Preferences preferences(File());
        EXPECT_EQ(preferences.All(), c.survivors);
        // Must stop the test, as the failure text below takes the first warning.
        ASSERT_FALSE(warnings_.empty());
        EXPECT_TRUE(std::any_of(warnings_.begin(), warnings_.end(), [&](const std::string& line) {
            return line.find(c.warning) != std::string::npos;
        })) << warnings_.front().substr(0, 500);
        // Every warning has to name the file and stay short. The path's own length is added to the
        // limit because the temporary folder differs between machines. Failure texts are cut at
        // 500 characters lest a long line flood the output.
        for (const std::string& line : warnings_) {
            EXPECT_NE(line.find(File().string()), std::string::npos) << line.substr(0, 500);
            EXPECT_LT(line.size(), 400u + File().string().size()) << line.substr(0, 500);
            EXPECT_FALSE(HasRawNonAscii(line)) << line.substr(0, 500);
        }

        // The launch goes on, and the next save keeps the file as it was.
        preferences.SetInt("CurrentLevel", 5);
        ASSERT_TRUE(preferences.Save());
        // Compares byte for byte, so even the broken UTF-8 must come through the save unchanged.
        EXPECT_EQ(ReadText(folder_ / "preferences.json.damaged-1"), c.text);
        // A second object reads the file again, so the 5 comes from disk and not from memory; 0
        // would mean it was not saved.
        EXPECT_EQ(Engine::Preferences(File()).GetInt("CurrentLevel", 0), 5);
    }
}

}  // namespace
