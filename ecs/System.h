#pragma once

#include <string>
#include <typeindex>
#include <vector>

#include "ecs/Filter.h"

namespace Ecs {

class Systems;
class World;

// Base of every system. A system has any of Init(), Run() and Destroy(), public
// and without arguments; the group finds them by name. Fields that the group fills when its init
// phase starts are declared one per line:
//
//     Ecs::Injected<Ecs::World> _world{this};
//     Ecs::Injected<Ecs::Filter<RaftComponent>> _raftsFilter{this};
//     Ecs::Injected<Settings> _settings{this};
//
// A World field gets the group's world, a filter field the world's filter over
// those types, and any other type the object registered with Systems::Inject.
class System {
  public:
    virtual ~System() = default;
    System(const System&) = delete;
    System& operator=(const System&) = delete;

  protected:
    System() = default;

  private:
    friend class Systems;
    template <class T>
    friend class Injected;

    struct Slot {
        void* field;
        void (*inject)(void* field, Systems& group, const System& owner);
    };
    std::vector<Slot> slots_;
};

template <class T>
class Injected {
  public:
    explicit Injected(System* owner) { owner->slots_.push_back({this, &Injected::InjectInto}); }
    Injected(const Injected&) = delete;
    Injected& operator=(const Injected&) = delete;

    // Null until the group's init phase has filled the field.
    T* operator->() const { return value_; }
    T& operator*() const { return *value_; }
    T* Get() const { return value_; }
    explicit operator bool() const { return value_ != nullptr; }

  private:
    static void InjectInto(void* field, Systems& group, const System& owner);
    T* value_ = nullptr;
};

}  // namespace Ecs
