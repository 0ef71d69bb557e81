/*
 * Supports reading JSON fields and re-pointing references in copied trees. RefRemap collects
 * original-to-copy pairs and sorts them lazily on lookup. The reader's token stack becomes the
 * JSON pointer carried by each ContentError, and the Detail functions convert colours and Euler
 * angles. Failures throw, so the code after a failed check can rely on what it tested.
 */
#include "engine/core/Fields.h"

#include <algorithm>
#include <functional>

#include "engine/core/Transform.h"
#include "engine/files/ContentError.h"
#include "engine/files/JsonFile.h"

namespace Engine {

void RefRemap::Add(const RefTarget* original, RefTarget* copy) {
    // Comparing with the last pair is enough while the list is still in order; equal originals
    // keep it so. std::less orders unrelated pointers, which a plain < does not guarantee.
    if (sorted_ && !pairs_.empty() && std::less<>{}(original, pairs_.back().first)) {
        sorted_ = false;
    }
    pairs_.emplace_back(original, copy);
}

RefTarget* RefRemap::Find(const RefTarget* original) const {
    // Sorting changes mutable members, so this const lookup is not a pure read after an
    // out-of-order Add.
    if (!sorted_) {
        // Stable, so that of the pairs for one original the last added stays last.
        std::stable_sort(pairs_.begin(), pairs_.end(), [](const Pair& a, const Pair& b) {
            return std::less<>{}(a.first, b.first);
        });
        sorted_ = true;
    }
    // Lands one past the last pair for the original: with (A,x), (A,y), (B,z), looking for A stops
    // at B and the step back gives y. The begin test also covers an empty list.
    const auto after = std::upper_bound(
        pairs_.begin(), pairs_.end(), original,
        [](const RefTarget* key, const Pair& pair) { return std::less<>{}(key, pair.first); });
    if (after == pairs_.begin() || (after - 1)->first != original) {
        return nullptr;
    }
    return (after - 1)->second;
}

std::string FieldReader::Pointer() const {
    std::string pointer;
    for (const std::string& token : tokens_) {
        pointer += '/';
        // A key "a/b~c" inside "objects" gives "/objects/a~1b~0c"; with no tokens the pointer is
        // empty, meaning the whole document.
        for (const char c : token) {
            // RFC 6901 escapes.
            if (c == '~') {
                pointer += "~0";
            } else if (c == '/') {
                pointer += "~1";
            } else {
                pointer += c;
            }
        }
    }
    return pointer;
}

void FieldReader::Fail(const std::string& problem) const {
    throw ContentError(file_, Pointer(), problem);
}

void FieldReader::FailExpected(const std::string& expected, const nlohmann::json& found) const {
    Fail("expected " + expected + ", found " + Detail::Found(found));
}

namespace Detail {

std::string Found(const nlohmann::json& value) {
    if (value.is_null()) {
        return "null";
    }
    // Never the whole value: it may be most of a hostile file.
    return std::string(value.type_name()) + " " + JsonExcerpt(value, 60);
}

glm::quat EulerToRotation(glm::vec3 degrees) {
    return Transform::FromEuler(degrees);
}

namespace {

int HexDigit(char c) {
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    return -1;
}

}  // namespace

Color ReadColour(const nlohmann::json& value, FieldReader& reader, const std::string& expected) {
    // Alpha stays 1 when only three channels are given.
    float channels[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    if (value.is_string()) {
        const std::string text = value.get<std::string>();
        if ((text.size() != 7 && text.size() != 9) || text[0] != '#') {
            reader.FailExpected(expected, value);
        }
        // Seven characters give three passes and nine give four, so both digits are always in
        // bounds. "#ff8000" becomes 1, 128/255 and 0.
        for (std::size_t i = 0; i * 2 + 1 < text.size(); ++i) {
            const int high = HexDigit(text[1 + i * 2]);
            const int low = HexDigit(text[2 + i * 2]);
            if (high < 0 || low < 0) {
                reader.FailExpected(expected, value);
            }
            channels[i] = static_cast<float>(high * 16 + low) / 255.0f;
        }
    } else if (value.is_array() && (value.size() == 3 || value.size() == 4)) {
        for (std::size_t i = 0; i < value.size(); ++i) {
            // Makes an error point at the channel, such as "/2", not at the whole list.
            auto scope = reader.Enter(i);
            const float channel = ReadFloat<float>(value[i], reader, "a number from 0 to 1");
            if (channel < 0.0f || channel > 1.0f) {
                reader.FailExpected("a number from 0 to 1", value[i]);
            }
            channels[i] = channel;
        }
    } else {
        reader.FailExpected(expected, value);
    }
    return {channels[0], channels[1], channels[2], channels[3]};
}

}  // namespace Detail

}  // namespace Engine
