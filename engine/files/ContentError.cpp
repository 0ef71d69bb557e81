/*
 * Composes the whole message once, at construction, and keeps its parts so that ReferredFrom can
 * build a longer error from them.
 */
#include "engine/files/ContentError.h"

namespace Engine {

// The base class is initialised first, so Compose reads the strings before the members move them
// away.
ContentError::ContentError(std::string file, std::string pointer, std::string problem,
                           std::string context)
    : EngineError(Compose(file, pointer, problem, context)),
      file_(std::move(file)),
      pointer_(std::move(pointer)),
      problem_(std::move(problem)),
      context_(std::move(context)) {}

std::string ContentError::Compose(const std::string& file, const std::string& pointer,
                                  const std::string& problem, const std::string& context) {
    std::string message = file + ": ";
    if (!pointer.empty()) {
        message += pointer + ": ";
    }
    message += problem;
    if (!context.empty()) {
        message += " (" + context + ")";
    }
    return message;
}

ContentError ContentError::ReferredFrom(const std::string& file, const std::string& pointer) const {
    std::string context = "loaded for " + file + " at " + (pointer.empty() ? "/" : pointer);
    if (!context_.empty()) {
        // The nearest referrer stays in front: "loaded for b.json at /mesh, loaded for a.json at
        // /".
        context = context_ + ", " + context;
    }
    return ContentError(file_, pointer_, problem_, context);
}

}  // namespace Engine
