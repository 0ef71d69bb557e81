#pragma once

#include <memory>
#include <string>
#include <typeinfo>

namespace Engine {

class RefTarget;

namespace Detail {

// Shared between a target and every reference to it; outlives the target so
// that a reference can tell it is gone and say what it was.
struct Anchor {
    RefTarget* Target = nullptr;
    // What the target was, for messages once it is gone: the whole words, or,
    // when Word is set, what Word puts them together from when a message asks.
    // Thousands of agents can go in one frame, and few epitaphs are ever read.
    std::string Epitaph;
    std::string (*Word)(const Anchor&) = nullptr;
    const std::type_info* Type = nullptr;
    // The anchor of the object a component went with.
    std::shared_ptr<const Anchor> Holder;

    std::string Words() const { return Word != nullptr ? Word(*this) : Epitaph; }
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
    // As Kill, with the epitaph kept as parts for word to put together later.
    void Kill(std::string (*word)(const Detail::Anchor&), std::string text,
              const std::type_info* type, std::shared_ptr<const Detail::Anchor> holder);
    static const std::shared_ptr<Detail::Anchor>& AnchorOf(const RefTarget& target) {
        return target.anchor_;
    }

  private:
    template <class>
    friend class Ref;
    friend class Scene;

    std::shared_ptr<Detail::Anchor> anchor_;
};

}  // namespace Engine
