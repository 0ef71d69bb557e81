#pragma once

#include <string>

#include "engine/base/Error.h"

namespace Engine {

// Content that cannot be loaded: names the file (its path in the content
// folder), the JSON pointer of the bad value ("" for the file as a whole) and
// what was wrong, and where it was referred to from when the file was loaded
// for another one.
//   scene.json: /objects/0/components/1/fields/speed: expected a number, found string "fast"
class ContentError : public EngineError {
  public:
    ContentError(std::string file, std::string pointer, std::string problem,
                 std::string context = {});

    const std::string& File() const { return file_; }
    const std::string& Pointer() const { return pointer_; }
    const std::string& Problem() const { return problem_; }

    // The same error, noting that its file was loaded for file at pointer.
    ContentError ReferredFrom(const std::string& file, const std::string& pointer) const;

  private:
    static std::string Compose(const std::string& file, const std::string& pointer,
                               const std::string& problem, const std::string& context);

    std::string file_;
    std::string pointer_;
    std::string problem_;
    std::string context_;
};

}  // namespace Engine
