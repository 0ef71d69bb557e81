#include "engine/files/JsonFile.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <optional>
#include <utility>
#include <vector>

#include "engine/files/ContentError.h"

namespace Engine {
namespace {

using Json = nlohmann::json;

// nlohmann's id for a number it read but could not hold (1e400 overflows a double).
constexpr int NumberOverflow = 406;

std::string Escape(std::string_view token) {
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

std::string SizeLimitText() {
    return "larger than " + std::to_string(MaximumContentFileBytes >> 20) +
           " MiB, the most a content file may hold";
}

// Where text may be cut without splitting a UTF-8 sequence.
std::size_t CharacterStart(const std::string& text, std::size_t at) {
    while (at > 0 && (static_cast<unsigned char>(text[at]) & 0xC0) == 0x80) {
        --at;
    }
    return at;
}

std::string CutTo(std::string text, std::size_t longest) {
    constexpr std::string_view ellipsis = "...";
    if (text.size() <= longest) {
        return text;
    }
    const std::size_t keep = longest > ellipsis.size() ? longest - ellipsis.size() : 0;
    text.resize(CharacterStart(text, keep));
    text += ellipsis;
    return text;
}

// Writes compact JSON until it has more than it may show, then stops: a huge
// value costs no more than a small one. Every level writes a bracket before it
// goes deeper, so the recursion is no deeper than the text is long.
class Excerpt {
  public:
    explicit Excerpt(std::size_t longest) : longest_(longest) {}

    void Value(const Json& value) {
        if (Full()) {
            return;
        }
        switch (value.type()) {
            case Json::value_t::object: {
                text_ += '{';
                bool first = true;
                for (auto it = value.cbegin(); it != value.cend() && !Full(); ++it) {
                    text_ += first ? "" : ",";
                    first = false;
                    Quoted(it.key());
                    text_ += ':';
                    Value(it.value());
                }
                text_ += '}';
                break;
            }
            case Json::value_t::array: {
                text_ += '[';
                bool first = true;
                for (auto it = value.cbegin(); it != value.cend() && !Full(); ++it) {
                    text_ += first ? "" : ",";
                    first = false;
                    Value(*it);
                }
                text_ += ']';
                break;
            }
            case Json::value_t::string:
                Quoted(value.get_ref<const std::string&>());
                break;
            default:
                text_ += value.dump(-1, ' ', false, Json::error_handler_t::replace);
                break;
        }
    }

    void Quoted(std::string_view text) {
        if (Full()) {
            return;
        }
        // Quoting never makes text shorter, so a head one longer than the room
        // left is enough to overflow it; the cut then takes the closing quote.
        const std::size_t room = longest_ + 1 - text_.size();
        const std::string head(text.substr(0, room));
        text_ += Json(head).dump(-1, ' ', false, Json::error_handler_t::replace);
    }

    std::string Take() { return CutTo(std::move(text_), longest_); }

  private:
    bool Full() const { return text_.size() > longest_; }

    std::size_t longest_;
    std::string text_;
};

// Builds the document from the parser's events in one pass: each value goes
// straight where it belongs, and nothing already built is walked again. It
// also knows where in the document it is, for the pointer of a bad value.
class DocumentBuilder {
  public:
    explicit DocumentBuilder(const std::string& file) : file_(file) {}

    bool null() { return Place(nullptr) != nullptr; }
    bool boolean(bool value) { return Place(value) != nullptr; }
    bool number_integer(Json::number_integer_t value) { return Place(value) != nullptr; }
    bool number_unsigned(Json::number_unsigned_t value) { return Place(value) != nullptr; }
    bool number_float(Json::number_float_t value, const Json::string_t&) {
        return Place(value) != nullptr;
    }
    bool string(Json::string_t& value) { return Place(std::move(value)) != nullptr; }
    bool binary(Json::binary_t&) { return Fail("", "holds binary data, which JSON text cannot"); }

    bool start_object(std::size_t) { return Open(Json::object()); }
    bool start_array(std::size_t) { return Open(Json::array()); }
    bool end_object() { return Close(); }
    bool end_array() { return Close(); }

    bool key(Json::string_t& key) {
        Frame& frame = open_.back();
        auto& members = frame.container->get_ref<Json::object_t&>();
        const auto [slot, added] = members.try_emplace(key);
        frame.key = std::move(key);
        if (!added) {
            return Fail(Pointer(),
                        "the key " + QuotedExcerpt(frame.key) + " appears twice in one object");
        }
        frame.slot = &slot->second;
        return true;
    }

    bool parse_error(std::size_t, const std::string& lastToken, const Json::exception& error) {
        if (error.id == NumberOverflow) {
            return Fail(Pointer(), "the number " + BytesExcerpt(lastToken) +
                                       " is out of range: beyond what a double can hold "
                                       "(about 1.8e308 either way)");
        }
        return Fail("", "not valid JSON: " + SyntaxProblem(error, lastToken));
    }

    Json TakeDocument() { return std::move(document_); }
    const std::optional<ContentError>& Error() const { return error_; }

  private:
    struct Frame {
        Json* container;
        // In an object: the key being read and where its value goes.
        std::string key;
        Json* slot = nullptr;
    };

    Json* Place(Json value) {
        if (open_.empty()) {
            document_ = std::move(value);
            return &document_;
        }
        Frame& frame = open_.back();
        if (frame.container->is_array()) {
            auto& elements = frame.container->get_ref<Json::array_t&>();
            elements.push_back(std::move(value));
            return &elements.back();
        }
        *frame.slot = std::move(value);
        return frame.slot;
    }

    bool Open(Json container) {
        if (open_.size() >= static_cast<std::size_t>(MaximumContentNesting)) {
            return Fail(Pointer(), "nests deeper than " + std::to_string(MaximumContentNesting) +
                                       " levels, the most a content file may nest");
        }
        // An open container is the last element of its parent, which grows no
        // more until it closes: the pointer stays valid.
        open_.push_back({Place(std::move(container)), {}, nullptr});
        return true;
    }

    bool Close() {
        open_.pop_back();
        return true;
    }

    // The pointer of the value the parser is at: inside each open array the
    // element being read, the open child's or the next one's.
    std::string Pointer() const {
        std::string pointer;
        for (std::size_t i = 0; i < open_.size(); ++i) {
            const Frame& frame = open_[i];
            pointer += '/';
            if (frame.container->is_array()) {
                const std::size_t size = frame.container->size();
                const bool childOpen = i + 1 < open_.size();
                pointer += std::to_string(childOpen ? size - 1 : size);
            } else {
                pointer += Escape(frame.key);
            }
        }
        return pointer;
    }

    bool Fail(std::string pointer, std::string problem) {
        error_.emplace(file_, std::move(pointer), std::move(problem));
        return false;
    }

    const std::string& file_;
    Json document_;
    std::vector<Frame> open_;
    std::optional<ContentError> error_;
};

}  // namespace

std::string JsonExcerpt(const nlohmann::json& value, std::size_t longest) {
    Excerpt excerpt(longest);
    excerpt.Value(value);
    return excerpt.Take();
}

std::string QuotedExcerpt(std::string_view text, std::size_t longest) {
    Excerpt excerpt(longest);
    excerpt.Quoted(text);
    return excerpt.Take();
}

std::string BytesExcerpt(std::string_view bytes, std::size_t longest) {
    std::string shown;
    for (const char c : bytes) {
        if (shown.size() > longest) {
            break;
        }
        const auto byte = static_cast<unsigned char>(c);
        if (byte >= 0x20 && byte < 0x7F) {
            shown += c;
        } else {
            char escaped[5];
            std::snprintf(escaped, sizeof escaped, "\\x%02X", byte);
            shown += escaped;
        }
    }
    return CutTo(std::move(shown), longest);
}

std::string SyntaxProblem(const nlohmann::json::exception& error, const std::string& lastToken) {
    // nlohmann prefixes its messages with "[json.exception.parse_error.101] ".
    std::string message = error.what();
    if (const auto end = message.find("] ");
        message.starts_with("[json.") && end != std::string::npos) {
        message.erase(0, end + 2);
    }
    // The token can be the rest of the file (a string that never closes).
    const std::string marker = "last read: '";
    if (const auto at = message.find(marker);
        at != std::string::npos && !lastToken.empty() &&
        message.compare(at + marker.size(), lastToken.size(), lastToken) == 0) {
        message.replace(at + marker.size(), lastToken.size(), BytesExcerpt(lastToken));
    }
    return message;
}

nlohmann::json ParseJson(const std::string& text, const std::string& displayName) {
    if (text.size() > MaximumContentFileBytes) {
        throw ContentError(displayName, "", SizeLimitText());
    }
    DocumentBuilder builder(displayName);
    const bool parsed = Json::sax_parse(text, &builder);
    if (builder.Error()) {
        throw *builder.Error();
    }
    if (!parsed) {
        throw ContentError(displayName, "", "not valid JSON");
    }
    return builder.TakeDocument();
}

nlohmann::json ReadJsonFile(const std::filesystem::path& file, const std::string& displayName) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        throw ContentError(displayName, "", std::string("cannot be read: ") + std::strerror(errno));
    }
    std::string text;
    std::vector<char> chunk(1 << 16);
    while (in.read(chunk.data(), static_cast<std::streamsize>(chunk.size())) || in.gcount() > 0) {
        text.append(chunk.data(), static_cast<std::size_t>(in.gcount()));
        if (text.size() > MaximumContentFileBytes) {
            throw ContentError(displayName, "", SizeLimitText());
        }
    }
    if (in.bad()) {
        throw ContentError(displayName, "", "cannot be read to its end");
    }
    return ParseJson(text, displayName);
}

}  // namespace Engine
