#include "game/FinishGameSystem.h"

#include <glm/vec3.hpp>

#include "bridge/WorldExtensions.h"
#include "engine/CanvasGroup.h"
#include "engine/Color.h"
#include "engine/Ease.h"
#include "engine/Image.h"
#include "engine/Publisher.h"
#include "engine/Runtime.h"
#include "engine/SceneObject.h"
#include "engine/Sequence.h"
#include "engine/Text.h"
#include "engine/Tween.h"
#include "engine/UiRect.h"

namespace Quellbank {
namespace {

constexpr Engine::Color FromBytes(int r, int g, int b, int a) {
    return {static_cast<float>(r) / 255.0f, static_cast<float>(g) / 255.0f,
            static_cast<float>(b) / 255.0f, static_cast<float>(a) / 255.0f};
}

// The loss look; the win keeps the screen as authored. Background and coins
// start transparent, the animation fades them in.
constexpr Engine::Color FailedBackground = FromBytes(176, 176, 176, 0);
constexpr Engine::Color FailedCoins = FromBytes(111, 111, 111, 0);
constexpr Engine::Color FailedDownFrame = FromBytes(225, 198, 64, 255);

// A win lets the finale be seen for a moment before the screen covers it.
constexpr float WinDelay = 1.0f;
constexpr float Step = 0.5f;
constexpr float GlowTurn = 1.0f;
constexpr float GlowAlpha = 0.5f;
constexpr float DownFrameY = 150.0f;

}  // namespace

void FinishGameSystem::ResolveFinishGame() {
    if (_finishGameRequestFilter->IsEmpty()) {
        return;
    }
    // Only the first request of a run phase counts; the one-frame removal
    // takes the others away with it.
    const FinishGameVariant variant = _finishGameRequestFilter->Get1(0).FinishGameVariant;
    Pellorin::WorldExtensions::NewEntityWith<GameOverTag>(*_world);

    const WinLoseScreen& screen = *_environment->CanvasEnv().WinLoseScreen();
    screen.Object().SetActive(true);
    if (variant != FinishGameVariant::Win) {
        ShowLevelFailed(screen);
    }
    PlayResultAnimation(screen, variant);

    // Sent with the animation just set up, not once it has played; the score
    // is not kept by this game.
    _environment->GetRuntime().GetPublisher().GameFinished(variant == FinishGameVariant::Win, 0.0f);
}

void FinishGameSystem::ShowLevelFailed(const WinLoseScreen& screen) {
    screen.WinLoseText()->SetText("LEVEL FAILED!");
    screen.BackgroundImage()->SetColor(FailedBackground);
    screen.CoinsImage()->SetColor(FailedCoins);
    // Each star's second child is its filled look: a lost level earns none.
    const Engine::Transform& stars = screen.StarsContainer()->GetTransform();
    for (int i = 0; i < stars.ChildCount(); ++i) {
        const Engine::Transform& star = stars.GetChild(i);
        if (star.ChildCount() > 1) {
            star.GetChild(1).Object().SetActive(false);
        }
    }
    screen.DownFrameImage()->SetColor(FailedDownFrame);
    screen.DownFrameText()->SetText("Restart");
}

void FinishGameSystem::PlayResultAnimation(const WinLoseScreen& screen, FinishGameVariant variant) {
    const bool win = variant == FinishGameVariant::Win;
    Engine::Sequence sequence = Engine::Sequence::Create();
    if (win) {
        sequence.SetDelay(WinDelay);
    }
    sequence.Append(Engine::Tween::Fade(*screen.BackgroundImage(), 1.0f, Step));
    sequence.Append(Engine::Tween::Fade(*screen.UpFrame(), 1.0f, Step));
    if (win) {
        // The glow fades in behind the headline and turns upright.
        Engine::Image& glow = *screen.GlowImage();
        sequence.Join(Engine::Tween::Fade(glow, GlowAlpha, Step));
        sequence.Join(Engine::Tween::Rotate(glow.GetTransform(), glm::vec3(0.0f), GlowTurn)
                          .SetEase(Engine::Ease::OutQuint));
    }
    sequence.Append(Engine::Tween::Fade(*screen.CoinsImage(), 1.0f, Step));
    sequence.Join(Engine::Tween::Fade(*screen.CoinsCount(), 1.0f, Step));
    sequence.Join(Engine::Tween::MoveAnchoredY(*screen.StarsContainer(), 0.0f, Step));
    sequence.Append(Engine::Tween::MoveAnchoredY(*screen.DownFrame(), DownFrameY, Step));
}

}  // namespace Quellbank
