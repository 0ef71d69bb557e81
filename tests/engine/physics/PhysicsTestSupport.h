/*
 * Gives the 3D physics tests a scene built in code, run one physics step per frame, and a
 * component that writes down the contacts it is told of. The fixture points ContactLog::Current at
 * its own journal, and the logs that Box and Ball attach write there, so a test reads a single
 * list in the order of delivery. Because that pointer is static, only one fixture can be recording
 * at a time.
 */
#pragma once

#include <gtest/gtest.h>

#include <glm/vec3.hpp>
#include <memory>
#include <string>
#include <vector>

#include "engine/base/Clock.h"
#include "engine/base/Log.h"
#include "engine/base/Time.h"
#include "engine/core/ContactHandler.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/RigidBody.h"

namespace PhysicsTest {

// Every contact of every ContactLog, in the order they were told:
// "ball: collision enter floor".
struct ContactJournal {
    std::vector<std::string> Lines;
    // Compares whole lines, so the object, the event and the other party must all be spelled out.
    int Count(const std::string& line) const {
        int n = 0;
        for (const std::string& l : Lines) {
            n += l == line ? 1 : 0;
        }
        return n;
    }
};

// Writes each contact of its object into the current journal and keeps the
// collision records; a test can make it do something in a callback.
class ContactLog : public Engine::Component, public Engine::ContactHandler {
  public:
    // Static, so a log needs no wiring after AddComponent. While it is null no lines are written,
    // but Collisions and When still work.
    static inline ContactJournal* Current = nullptr;

    // Holds enter, stay and exit records in one list, in the order they came; trigger events add
    // nothing here.
    std::vector<Engine::Collision> Collisions;
    // Called for every kind of event, so the callback must look at what, for example "trigger
    // enter", if it cares about one of them.
    std::function<void(const std::string& what, Engine::Collider& other)> When;

    void OnTriggerEnter(Engine::Collider& other) override { Note("trigger enter", other); }
    void OnTriggerStay(Engine::Collider& other) override { Note("trigger stay", other); }
    void OnTriggerExit(Engine::Collider& other) override { Note("trigger exit", other); }
    void OnCollisionEnter(const Engine::Collision& collision) override {
        // Stored before Note runs, so a When callback already finds this record at the back of
        // Collisions.
        Collisions.push_back(collision);
        Note("collision enter", *collision.Other);
    }
    void OnCollisionStay(const Engine::Collision& collision) override {
        Collisions.push_back(collision);
        Note("collision stay", *collision.Other);
    }
    void OnCollisionExit(const Engine::Collision& collision) override {
        Collisions.push_back(collision);
        Note("collision exit", *collision.Other);
    }

  private:
    void Note(const std::string& what, Engine::Collider& other) {
        if (Current != nullptr) {
            // Written before the callback, so the line and both names are kept even if the
            // callback destroys one of the objects.
            Current->Lines.push_back(Name() + ": " + what + " " + other.Name());
        }
        if (When) {
            When(what, other);
        }
    }
};

// A scene built in code whose frames are one physics step each.
class PhysicsFixture : public testing::Test {
  protected:
    PhysicsFixture() {
        // A setting of the log as a whole and not of this runtime, hence the destructor turns it
        // on again.
        Engine::Log::SetStandardError(false);
        ContactLog::Current = &journal;
        runtime.SetClock(std::make_unique<Engine::FixedStepClock>(Engine::Time::FixedDeltaTime));
        Engine::Physics::RegisterTypes(runtime.Types());
        runtime.Types().RegisterComponent<ContactLog>("Test.ContactLog");
        scene = &runtime.CreateEmptyScene("physics");
    }
    ~PhysicsFixture() override {
        // This body runs before the members are destroyed, so whatever a log hears while the
        // runtime goes down is no longer recorded.
        ContactLog::Current = nullptr;
        Engine::Log::SetStandardError(true);
    }

    Engine::Physics& World() { return Engine::Physics::Of(*scene); }

    Engine::Ref<Engine::SceneObject> Object(const std::string& name, glm::vec3 position,
                                            Engine::Transform* parent = nullptr) {
        auto object = scene->CreateObject(name, parent);
        // Set after the parent is attached and given in world space, so a child's position is not
        // relative to its parent.
        object->GetTransform().SetPosition(position);
        return object;
    }
    // A static box, with a log.
    Engine::Ref<Engine::SceneObject> Box(const std::string& name, glm::vec3 position,
                                         glm::vec3 size, bool trigger = false) {
        auto object = Object(name, position);
        auto box = object->AddComponent<Engine::BoxCollider>();
        box->SetSize(size);
        box->SetTrigger(trigger);
        object->AddComponent<ContactLog>();
        return object;
    }
    // A sphere of radius 0.5, with a log and, unless told otherwise, a
    // dynamic body.
    Engine::Ref<Engine::SceneObject> Ball(const std::string& name, glm::vec3 position,
                                          bool body = true, bool trigger = false) {
        auto object = Object(name, position);
        object->AddComponent<Engine::SphereCollider>()->SetTrigger(trigger);
        // Without a body the sphere is a static collider, like the one Box makes.
        if (body) {
            object->AddComponent<Engine::RigidBody>();
        }
        object->AddComponent<ContactLog>();
        return object;
    }

    void Frames(int count) {
        for (int i = 0; i < count; ++i) {
            runtime.RunFrame();
        }
    }

    // Declared before runtime and therefore destroyed after it, so it outlives the logs that point
    // at it.
    ContactJournal journal;
    Engine::Runtime runtime;
    Engine::Scene* scene = nullptr;
};

}  // namespace PhysicsTest
