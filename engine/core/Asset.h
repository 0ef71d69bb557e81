#pragma once

#include <string>

#include "engine/base/RefTarget.h"

namespace Engine {

// Plain data authored in its own content file and shared by the scripts that
// refer to it (tuning settings, for instance). A type derives from Asset,
// describes its fields like a component does and is registered with
// TypeRegistry::RegisterAsset. Assets live as long as the scene that loaded them.
class Asset : public RefTarget {
  public:
    // The content path it was loaded from.
    const std::string& Path() const { return path_; }
    std::string Describe() const override;

  protected:
    Asset() = default;

  private:
    friend class ContentLoader;
    std::string path_;
};

}  // namespace Engine
