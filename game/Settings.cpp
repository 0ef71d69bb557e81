/*
 * Ties the field names used in the settings asset to the private members, then adds one check over
 * the loaded values. Problems travel as text: the helper and the check both return a message for a
 * bad value and an empty string when there is nothing to report. The check stops at the first
 * problem, so an asset with two bad values reports the second only once the first is put right.
 */
#include "game/Settings.h"

#include <initializer_list>
#include <string>
#include <utility>

namespace Quellbank {
namespace {

// Content names the field; the loader adds where in the file it is.
std::string RequireAtLeastZero(const char* field, float value) {
    // NaN fails this comparison as well, so it is refused like a negative number; exactly 0
    // passes.
    return value >= 0.0f ? std::string() : std::string(field) + " must be 0 or more (seconds)";
}

}  // namespace

void Settings::DescribeFields(Engine::Fields<Settings>& fields) {
    fields.Field("playerAgentTemplate", &Settings::playerAgentTemplate);
    fields.Field("allyAgentTemplate", &Settings::allyAgentTemplate);
    fields.Field("enemyAgentTemplate", &Settings::enemyAgentTemplate);
    fields.Field("enemyBloodTemplate", &Settings::enemyBloodTemplate);
    fields.Field("allyBloodTemplate", &Settings::allyBloodTemplate);
    fields.Field("waterParticles", &Settings::waterParticles);
    fields.Field("agentsSpeed", &Settings::agentsSpeed);
    fields.Field("raftsSpeed", &Settings::raftsSpeed);
    fields.Field("touchSensitive", &Settings::touchSensitive);
    fields.Field("cameraHorizontalConstraint", &Settings::cameraHorizontalConstraint);
    fields.Field("enterTentAnimationSpeed", &Settings::enterTentAnimationSpeed);
    fields.Field("tentShakeAnimationSpeed", &Settings::tentShakeAnimationSpeed);
    fields.Field("fightSpeed", &Settings::fightSpeed);
    fields.Field("raftSwingingAmplitude", &Settings::raftSwingingAmplitude);
    fields.Field("raftSwingingFrequency", &Settings::raftSwingingFrequency);
    fields.Field("delayBetweenConfetti", &Settings::delayBetweenConfetti);
    fields.Field("counterLabelTemplate", &Settings::counterLabelTemplate);
    fields.Field("soundVolume", &Settings::soundVolume).Range(0.0f, 1.0f).Optional();
    fields.Field("keySteeringSpeed", &Settings::keySteeringSpeed).Range(0.0f, 100000.0f).Optional();

    // The jump, the march and the star fill divide by the speed, and a speed
    // too small makes their durations endless; a negative duration or band
    // would make a tween or the camera limit meaningless.
    fields.Check([](const Settings& settings) -> std::string {
        // Negating >= rather than writing < also refuses NaN, for which every ordered comparison
        // is false. The default of 0 is refused too. At the minimum of 0.01, the star fill's 10
        // units already take 1000 seconds.
        if (!(settings.agentsSpeed >= MinimumAgentsSpeed)) {
            return "agentsSpeed must be at least 0.01 (the jump and the march are timed by it)";
        }
        if (settings.cameraHorizontalConstraint < 0.0f) {
            return "cameraHorizontalConstraint must be 0 or more (a distance from x = 0)";
        }
        // Pairing each name with its value lets one helper word the message: a
        // delayBetweenConfetti of -1 gives "delayBetweenConfetti must be 0 or more (seconds)".
        for (const auto& [field, value] :
             {std::pair{"enterTentAnimationSpeed", settings.enterTentAnimationSpeed},
              std::pair{"tentShakeAnimationSpeed", settings.tentShakeAnimationSpeed},
              std::pair{"delayBetweenConfetti", settings.delayBetweenConfetti}}) {
            if (std::string problem = RequireAtLeastZero(field, value); !problem.empty()) {
                return problem;
            }
        }
        return {};
    });
}

}  // namespace Quellbank
