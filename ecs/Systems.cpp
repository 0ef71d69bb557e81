#include "ecs/Systems.h"

namespace Ecs {

Systems::Systems(World& world) : world_(&world) {
    world.Attach(*this);
}

Systems::~Systems() {
    Destroy();
    if (world_ != nullptr) {
        world_->Detach(*this);
    }
}

World& Systems::GetWorld() const {
    if (world_ == nullptr) {
        throw Error("Systems: the world of this group has been destroyed");
    }
    return *world_;
}

void Systems::Init() {
    if (state_ != State::Building) {
        throw Error("Systems::Init: the group has already been initialized");
    }
    // Every field first, so that no Init() runs on a half-injected group.
    for (Step& step : steps_) {
        if (step.system) {
            for (const System::Slot& slot : step.system->slots_) {
                slot.inject(slot.field, *this, *step.system);
            }
        }
    }
    state_ = State::Running;
    for (Step& step : steps_) {
        if (step.init != nullptr) {
            step.init(*step.system);
        }
    }
}

void Systems::Run() {
    if (state_ != State::Running) {
        throw Error(state_ == State::Building ? "Systems::Run: the group has not been initialized"
                                              : "Systems::Run: the group has been destroyed");
    }
    for (Step& step : steps_) {
        if (step.run != nullptr) {
            step.run(*step.system);
        } else if (step.removeAll != nullptr) {
            step.removeAll(*world_);
        }
    }
}

void Systems::Destroy() {
    if (state_ == State::Destroyed) {
        return;
    }
    const bool initialized = state_ == State::Running;
    state_ = State::Destroyed;
    if (initialized) {
        for (Step& step : steps_) {
            if (step.destroy != nullptr) {
                step.destroy(*step.system);
            }
        }
    }
    steps_.clear();
    injected_.clear();
}

void Systems::RequireBuilding(const char* operation) const {
    if (state_ != State::Building) {
        throw Error(std::string("Systems::") + operation +
                    ": systems, one-frame types and objects are added before Init");
    }
}

std::string Systems::NameOf(const System& system) const {
    for (const Step& step : steps_) {
        if (step.system.get() == &system) {
            return step.name;
        }
    }
    return DemangledName(typeid(system));
}

}  // namespace Ecs
