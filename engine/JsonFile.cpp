/*
 * Parses JSON with nlohmann's parser while a callback watches the parse events for repeated keys.
 * The callback keeps one frame for each open object or array and throws RepeatedKey at the second
 * use of a key. ParseJson turns that, and the parser's own errors, into ContentError; ReadJsonFile
 * loads the whole file and hands its text to ParseJson.
 */
#include "engine/JsonFile.h"

#include <cerrno>
#include <cstring>
#include <fstream>
#include <set>
#include <sstream>
#include <vector>

#include "engine/ContentError.h"

namespace Engine {
namespace {

struct RepeatedKey {
    std::string pointer;
    std::string key;
};

// In a JSON pointer '/' parts the tokens and '~' starts an escape, so the key a/b~c becomes
// a~1b~0c.
std::string Escape(const std::string& token) {
    std::string escaped;
    for (const char c : token) {
        if (c == '~') {
            escaped += "~0";
        } else if (c == '/') {
            escaped += "~1";
        } else {
            escaped += c;
        }
    }
    return escaped;
}

// Follows where the parser is, to name a repeated key by its JSON pointer.
class KeyWatch {
  public:
    bool operator()(int, nlohmann::json::parse_event_t event, nlohmann::json& parsed) {
        using Event = nlohmann::json::parse_event_t;
        switch (event) {
            case Event::object_start:
                frames_.push_back({false, 0, {}, {}});
                break;
            case Event::array_start:
                frames_.push_back({true, 0, {}, {}});
                break;
            case Event::key: {
                Frame& frame = frames_.back();
                frame.key = parsed.get<std::string>();
                // The set belongs to one object, so a nested object may use the same key again.
                if (!frame.keys.insert(frame.key).second) {
                    throw RepeatedKey{Pointer(), frame.key};
                }
                break;
            }
            case Event::object_end:
            case Event::array_end:
                frames_.pop_back();
                // The closed container was itself an element of the frame now on top, so this has
                // to follow the pop.
                ElementDone();
                break;
            case Event::value:
                ElementDone();
                break;
        }
        return true;
    }

  private:
    struct Frame {
        bool array;
        std::size_t index;
        std::string key;
        std::set<std::string> keys;
    };

    // Only arrays count; in an object the next key event replaces the key.
    void ElementDone() {
        if (!frames_.empty() && frames_.back().array) {
            ++frames_.back().index;
        }
    }

    // Inside the object at index 2 of the array "items", the key "name" gives /items/2/name.
    std::string Pointer() const {
        std::string pointer;
        for (const Frame& frame : frames_) {
            pointer += '/';
            pointer += frame.array ? std::to_string(frame.index) : Escape(frame.key);
        }
        return pointer;
    }

    std::vector<Frame> frames_;
};

}  // namespace

nlohmann::json ParseJson(const std::string& text, const std::string& displayName) {
    try {
        return nlohmann::json::parse(text, KeyWatch{});
    } catch (const RepeatedKey& repeated) {
        throw ContentError(displayName, repeated.pointer,
                           "the key \"" + repeated.key + "\" appears twice in one object");
    } catch (const nlohmann::json::parse_error& error) {
        // nlohmann prefixes its messages with "[json.exception.parse_error.101] ".
        std::string message = error.what();
        if (const auto end = message.find("] ");
            message.starts_with("[json.") && end != std::string::npos) {
            message.erase(0, end + 2);
        }
        throw ContentError(displayName, "", "not valid JSON: " + message);
    }
}

nlohmann::json ReadJsonFile(const std::filesystem::path& file, const std::string& displayName) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        throw ContentError(displayName, "", std::string("cannot be read: ") + std::strerror(errno));
    }
    std::ostringstream text;
    // An empty file leaves text empty, which ParseJson then reports as invalid JSON.
    text << in.rdbuf();
    if (in.bad()) {
        throw ContentError(displayName, "", "cannot be read to its end");
    }
    return ParseJson(text.str(), displayName);
}

}  // namespace Engine
