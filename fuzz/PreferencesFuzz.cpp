// A preferences file's bytes, read the way every launch reads them. Reading
// must never crash or throw, and what it keeps is checked against a plain
// parse of the same text: exactly the keys that appear once in a top-level
// object with an integer in the 32-bit range.
#include <algorithm>
#include <climits>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>

#include "engine/base/Log.h"
#include "engine/prefs/Preferences.h"
#include "fuzz/ScratchFolder.h"

namespace {

using Json = nlohmann::json;
using Values = std::map<std::string, int, std::less<>>;

// Limits of the reader, as its header states them.
constexpr std::size_t LargestFile = 1 << 20;
constexpr int DeepestNesting = 32;

// Counts the keys of the top-level object and how deep the text nests, and
// nothing else: the rules' view of repeated keys and nesting.
struct KeyCount {
    std::map<std::string, int> Seen;
    int Open = 0;
    int Deepest = 0;

    bool null() { return true; }
    bool boolean(bool) { return true; }
    bool number_integer(Json::number_integer_t) { return true; }
    bool number_unsigned(Json::number_unsigned_t) { return true; }
    bool number_float(Json::number_float_t, const Json::string_t&) { return true; }
    bool string(Json::string_t&) { return true; }
    bool binary(Json::binary_t&) { return true; }
    bool start_object(std::size_t) { return Deeper(); }
    bool start_array(std::size_t) { return Deeper(); }
    bool end_object() { return --Open, true; }
    bool end_array() { return --Open, true; }
    bool key(Json::string_t& key) {
        if (Open == 1) {
            ++Seen[key];
        }
        return true;
    }
    bool parse_error(std::size_t, const std::string&, const Json::exception&) { return false; }

    bool Deeper() {
        Deepest = std::max(Deepest, ++Open);
        return true;
    }
};

// What a reader that knows only the rules keeps, or none when a plain parse
// cannot say (a number beyond a double stops it, where the reader goes on).
std::optional<Values> Expected(const std::string& text) {
    if (text.size() > LargestFile) {
        return Values{};
    }
    Json document;
    try {
        document = Json::parse(text);
    } catch (const Json::out_of_range&) {
        return std::nullopt;
    } catch (const Json::parse_error&) {
        return Values{};
    }
    KeyCount keys;
    if (!Json::sax_parse(text, &keys) || !document.is_object() || keys.Deepest > DeepestNesting) {
        return Values{};
    }
    Values kept;
    for (const auto& [key, value] : document.items()) {
        const bool fits =
            (value.is_number_unsigned() && value.get<std::uint64_t>() <= INT_MAX) ||
            (value.is_number_integer() && !value.is_number_unsigned() &&
             value.get<std::int64_t>() >= INT_MIN && value.get<std::int64_t>() <= INT_MAX);
        if (fits && keys.Seen[key] == 1) {
            kept.emplace(key, static_cast<int>(value.get<std::int64_t>()));
        }
    }
    return kept;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static Fuzz::ScratchFolder folder("preferences");
    static const bool quiet = (Engine::Log::SetStandardError(false), true);
    (void)quiet;
    const std::string text(reinterpret_cast<const char*>(data), size);
    const Engine::Preferences preferences(folder.Write("preferences.json", text));
    if (const std::optional<Values> expected = Expected(text);
        expected && preferences.All() != *expected) {
        std::fprintf(stderr, "preferences kept %zu keys where the rules keep %zu\n",
                     preferences.All().size(), expected->size());
        std::abort();
    }
    return 0;
}
