#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <unordered_map>
#include <vector>

#include "engine/physics/PhysicsBodyTable.h"

namespace {

using Engine::SceneObject;
using Engine::Detail::BodyLink;
using Engine::Detail::BodyTable;

// Addresses stand for objects and bodies: the table never reads through them.
const SceneObject* ObjectAt(int i) {
    return reinterpret_cast<const SceneObject*>(std::uintptr_t{4096} + std::uintptr_t(i) * 64);
}
BodyLink* BodyAt(int i) {
    return reinterpret_cast<BodyLink*>(std::uintptr_t{1} << 40 | std::uintptr_t(i) * 64);
}

}  // namespace

// Objects coming, going and changing bodies, through growth and the runs of
// neighbouring slots that removals close up: the table answers as a map does.
TEST(BodyTable, AnswersAsAMapThroughChurn) {
    BodyTable table;
    std::unordered_map<const SceneObject*, BodyLink*> map;
    std::mt19937 random(9);
    constexpr int objects = 400;
    for (int round = 0; round < 20000; ++round) {
        const SceneObject* object = ObjectAt(static_cast<int>(random() % objects));
        // Only growing at first, then two changes in three setting a body.
        if (random() % 3 != 0 || round < 2000) {
            BodyLink* body = BodyAt(round);
            table.Set(object, body);
            map[object] = body;
        } else {
            table.Erase(object);
            map.erase(object);
        }
        ASSERT_EQ(table.Size(), map.size()) << "after change " << round;
        if (round % 97 == 0) {
            for (int i = 0; i < objects; ++i) {
                const auto it = map.find(ObjectAt(i));
                ASSERT_EQ(table.Find(ObjectAt(i)), it == map.end() ? nullptr : it->second)
                    << "object " << i << " after change " << round;
            }
        }
    }
    for (int i = 0; i < objects; ++i) {
        table.Erase(ObjectAt(i));
    }
    EXPECT_TRUE(table.Empty());
    EXPECT_EQ(table.Find(ObjectAt(0)), nullptr);
}
