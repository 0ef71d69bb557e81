// Entities with components, a filter over them, and a group of systems that
// runs once per frame.
#include <cstdio>

#include "ecs/Ecs.h"

struct Position {
    float X = 0.0f;
};
struct Velocity {
    float X = 0.0f;
};
struct Settings {
    float DeltaTime = 0.5f;
};

// Moves every entity that has both a position and a velocity.
class MoveSystem final : public Ecs::System {
  public:
    void Run() {
        for (const std::size_t i : *_moving) {
            _moving->Get1(i).X += _moving->Get2(i).X * _settings->DeltaTime;
        }
    }

  private:
    Ecs::Injected<Ecs::Filter<Position, Velocity>> _moving{this};
    Ecs::Injected<Settings> _settings{this};
};

// Prints every entity that has a position, moving or not.
class PrintSystem final : public Ecs::System {
  public:
    void Run() {
        for (const std::size_t i : *_placed) {
            std::printf("entity %u at %.1f\n", _placed->GetEntity(i).Id, _placed->Get1(i).X);
        }
    }

  private:
    Ecs::Injected<Ecs::Filter<Position>> _placed{this};
};

int main() {
    Ecs::World world;
    const Ecs::Entity runner = world.NewEntity();
    world.Set(runner, Position{0.0f});
    world.Set(runner, Velocity{3.0f});
    world.Set(world.NewEntity(), Position{10.0f});  // no velocity: stands still

    Settings settings;
    Ecs::Systems systems(world);
    systems.Add<MoveSystem>().Add<PrintSystem>().Inject(settings);
    systems.Init();
    for (int frame = 1; frame <= 4; ++frame) {
        if (frame == 4) {
            world.Del<Velocity>(runner);  // leaves the move filter, keeps its position
        }
        std::printf("frame %d\n", frame);
        systems.Run();
    }
}
