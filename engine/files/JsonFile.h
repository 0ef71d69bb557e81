#pragma once

#include <cstddef>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

namespace Engine {

// Over ten times the largest file we ship (the scene, about 340 KiB). A parsed
// document takes tens of times its text in memory, so this also bounds what a
// hostile file can make the game allocate.
inline constexpr std::size_t MaximumContentFileBytes = std::size_t{4} << 20;
// Containers open at once, the document itself counting as one. Each level of
// objects in a scene is two (the object and its "children" list), so this
// leaves room for the loader's own limit of 200 object levels; the shipped
// content nests 17 deep.
inline constexpr int MaximumContentNesting = 512;

// Reads a content file as JSON, strictly: a file that cannot be read, is
// larger than MaximumContentFileBytes, is not JSON, nests deeper than
// MaximumContentNesting, holds a number beyond the range of a double, or
// repeats a key inside one object (which a plain parse would settle by
// silently dropping one of the values) throws ContentError naming the file as
// displayName and, for what is wrong inside it, the JSON pointer of the value.
// The parse takes one pass over the text.
nlohmann::json ReadJsonFile(const std::filesystem::path& file, const std::string& displayName);
nlohmann::json ParseJson(const std::string& text, const std::string& displayName);

// Short texts for messages about hostile input: each is at most `longest`
// characters (ending in "..." when cut) however large its subject, and costs
// no more than `longest` to make.
//
// value as compact JSON: {"a":[1,2]}.
std::string JsonExcerpt(const nlohmann::json& value, std::size_t longest = 60);
// text as a JSON string, quotes included.
std::string QuotedExcerpt(std::string_view text, std::size_t longest = 60);
// Raw bytes of a file (a token the parser stopped at): printable ASCII as it
// is, any other byte as \xNN, so a log line never carries broken UTF-8.
std::string BytesExcerpt(std::string_view bytes, std::size_t longest = 40);
// The parser's own description of a syntax error, without its
// "[json.exception...]" prefix and with the token it quotes cut short.
std::string SyntaxProblem(const nlohmann::json::exception& error, const std::string& lastToken);

}  // namespace Engine
