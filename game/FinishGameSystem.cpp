#include "game/FinishGameSystem.h"

#include <cmath>
#include <glm/vec3.hpp>
#include <string>

#include "bridge/WorldExtensions.h"
#include "engine/base/Color.h"
#include "engine/base/Publisher.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"
#include "engine/tween/Ease.h"
#include "engine/tween/Sequence.h"
#include "engine/tween/Tween.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiRect.h"
#include "game/StairMultiplier.h"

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

// What a level is worth before the tower's step multiplies it: the coin
// amount the screen is authored with.
constexpr float TowerBaseCoins = 100.0f;

void SetLabel(const Engine::Ref<Engine::Text>& label, std::string text) {
    if (label) {
        label->SetText(std::move(text));
    }
}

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
    const bool win = variant == FinishGameVariant::Win;
    if (!win) {
        ShowLevelFailed(screen);
    }
    ShowTowerReward(
        screen, win && !_stairsReachedFilter->IsEmpty() ? &_stairsReachedFilter->Get1(0) : nullptr);
    PlayResultAnimation(screen, variant);
    _environment->GetRuntime().Sounds().Play(win ? Engine::SoundEffect::Win
                                                 : Engine::SoundEffect::Loss);

    // Sent with the animation just set up, not once it has played; the score
    // is not kept by this game.
    _environment->GetRuntime().GetPublisher().GameFinished(win, 0.0f);
}

void FinishGameSystem::ShowLevelFailed(const WinLoseScreen& screen) {
    screen.WinLoseText()->SetText("LEVEL FAILED!");
    screen.BackgroundImage()->SetColor(FailedBackground);
    screen.CoinsImage()->SetColor(FailedCoins);
    // The dull coin shows what was not earned.
    screen.CoinsCount()->SetText("+0");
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

void FinishGameSystem::ShowTowerReward(const WinLoseScreen& screen,
                                       const StairsReachedComponent* reached) {
    // Blank rather than "x0.0" or "+0": a lost run and a tower that never
    // touched a step have earned nothing to point at.
    if (reached == nullptr || reached->StepNumber < 1) {
        SetLabel(screen.MultiplierText(), "");
        SetLabel(screen.RewardText(), "");
        return;
    }
    const long coins = std::lround(TowerBaseCoins * reached->Multiplier);
    SetLabel(screen.MultiplierText(), StairMultiplier::Label(reached->Multiplier));
    SetLabel(screen.RewardText(), "+" + std::to_string(coins));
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
    // The tower's reward rides on the coin amount's fade, so it appears with
    // the coins without a step of its own in the sequence.
    Engine::Text& coinsCount = *screen.CoinsCount();
    sequence.Join(Engine::Tween::To(
        coinsCount, [&count = coinsCount] { return count.GetColor().A; },
        [&count = coinsCount, multiplier = screen.MultiplierText(),
         reward = screen.RewardText()](float a) {
            count.SetColor(count.GetColor().WithAlpha(a));
            for (const Engine::Ref<Engine::Text>& label : {multiplier, reward}) {
                if (label) {
                    label->SetColor(label->GetColor().WithAlpha(a));
                }
            }
        },
        1.0f, Step));
    sequence.Join(Engine::Tween::MoveAnchoredY(*screen.StarsContainer(), 0.0f, Step));
    sequence.Append(Engine::Tween::MoveAnchoredY(*screen.DownFrame(), DownFrameY, Step));
}

}  // namespace Quellbank
