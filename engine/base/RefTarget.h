#pragma once

#include <memory>
#include <string>

namespace Engine {

class RefTarget;

namespace Detail {

// Shared between a target and every reference to it; outlives the target so
// that a reference can tell it is gone and say what it was.
struct Anchor {
    RefTarget* Target = nullptr;
    std::string Epitaph;
};

}  // namespace Detail

// Anything a Ref can follow: scene objects, components, templates and assets.
// The owner kills a target when it leaves the scene; from then on every
// reference to it tests dead, even if its memory is kept a little longer.
class RefTarget {
  public:
    RefTarget();
    // A copy is a new thing with a life of its own; references to the original
    // keep following the original.
    RefTarget(const RefTarget&);
    RefTarget& operator=(const RefTarget&) = delete;
    virtual ~RefTarget();

    bool IsAlive() const { return anchor_->Target != nullptr; }

    // What the target is, in words, for messages: "scene object 'Raft'".
    virtual std::string Describe() const = 0;

  protected:
    // Called by the owner when the target leaves the world; idempotent.
    void Kill();

  private:
    template <class>
    friend class Ref;
    friend class Scene;

    std::shared_ptr<Detail::Anchor> anchor_;
};

}  // namespace Engine
