#pragma once

#include <string>

#include "engine/base/RefTarget.h"
#include "engine/core/SceneObject.h"

namespace Engine {

// An object tree kept outside any scene, to be copied in with
// Scene::Instantiate. Templates come from content and live as long as the
// scene that loaded them; their objects never take part in the frame.
class Template final : public RefTarget {
  public:
    const std::string& Path() const { return path_; }
    const SceneObject& Root() const { return *root_; }
    std::string Describe() const override { return "template '" + path_ + "'"; }

  private:
    friend class ContentLoader;
    explicit Template(std::string path) : path_(std::move(path)) {}

    std::string path_;
    ObjectStore objects_;
    SceneObject* root_ = nullptr;
};

}  // namespace Engine
