#pragma once

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "EngineTestSupport.h"
#include "engine/core/Runtime.h"
#include "engine/files/ContentError.h"

namespace EngineTest {

// A content folder whose scene.json must fail to load.
struct BrokenContent {
    const char* name;
    std::map<std::string, std::string> files;
    // Fragments the error message must hold, in order: the file, the JSON
    // pointer and what was wrong.
    std::vector<std::string> message;
};

// Loads broken.files as the content folder's scene.json and expects a
// ContentError holding broken.message's fragments in order; returns that
// message, or "" when the scene loaded.
inline std::string ExpectLoadFails(Engine::Runtime& runtime, const BrokenContent& broken) {
    TempFolder own;
    for (const auto& [path, text] : broken.files) {
        own.Write(path, text);
    }
    runtime.SetContentFolder(own.Content());
    try {
        runtime.LoadScene("scene.json");
    } catch (const Engine::ContentError& error) {
        const std::string message = error.what();
        std::size_t at = 0;
        for (const std::string& fragment : broken.message) {
            const std::size_t found = message.find(fragment, at);
            EXPECT_NE(found, std::string::npos)
                << broken.name << ": \"" << fragment << "\" not in\n"
                << message.substr(0, 2000);
            at = found == std::string::npos ? at : found + fragment.size();
        }
        return message;
    }
    ADD_FAILURE() << broken.name << ": loaded";
    return "";
}

}  // namespace EngineTest
