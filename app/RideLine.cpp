#include "app/RideLine.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "app/CrowdBounds.h"

namespace Quellbank::Host {
namespace {

// A runner's own width beyond its centre, and some room to spare.
constexpr float RunnerHalfWidth = 0.35f;
constexpr float Margin = 0.25f;
constexpr float SampleStep = 0.5f;
constexpr int MostCandidates = 400;

// Everything the crowd would meet running on line x from `from` to `to`.
double Score(const CourseSight& course, const SeenCrowd& crowd, float from, float to, float x) {
    int count = crowd.Count;
    float halfWidth = crowd.HalfWidth;
    int offGround = 0;
    std::size_t group = 0;
    std::size_t tent = 0;
    for (float z = from + CrowdBounds::JumpRun; z <= to; z += SampleStep * 2.0f) {
        // As it is now, or as wide as its rings will be once it has re-formed.
        const float reach = std::max(halfWidth + RunnerHalfWidth,
                                     CrowdBounds::CrowdWidth(count, RunnerHalfWidth) * 0.5f);
        for (; group < course.Groups.size(); ++group) {
            const SeenGroup& seen = course.Groups[group];
            if (seen.At.y < from) {
                continue;
            }
            // The group's ring of trigger reaches a runner past its outermost one;
            // an enemy group's reaches half as far again.
            const float ring = seen.Spread + 1.0f;
            const float meets = seen.Allies ? 0.8f * ring + reach : 1.5f * ring + reach + Margin;
            if (seen.At.y - meets > z) {
                break;
            }
            if (!seen.Object || !seen.Object->ActiveInHierarchy() ||
                std::abs(x - seen.At.x) >= meets) {
                continue;
            }
            x = seen.At.x;
            count += seen.Allies ? seen.Count : -seen.Count;
            halfWidth = 0.0f;
        }
        for (; tent < course.Tents.size() && course.Tents[tent].Z <= z; ++tent) {
            if (course.Tents[tent].Z >= from) {
                count *= course.Tents[tent].Multiplier;
            }
        }
        if (count <= 0) {
            return -1.0e5 + count;
        }
        for (float side = -reach - Margin; side <= reach + Margin; side += SampleStep) {
            if (!course.IsGround(x + side, z)) {
                ++offGround;
            }
        }
    }
    if (offGround > 0) {
        return -1.0e6 - offGround;
    }
    return count;
}

}  // namespace

float ChooseLine(const CourseSight& course, const SeenCrowd& crowd, float from, float to) {
    float low = std::numeric_limits<float>::max();
    float high = std::numeric_limits<float>::lowest();
    for (const WorldBox& ground : course.Ground) {
        if (ground.Max.z >= from + CrowdBounds::JumpRun && ground.Min.z <= to) {
            low = std::min(low, ground.Min.x);
            high = std::max(high, ground.Max.x);
        }
    }
    if (low > high) {
        return crowd.X;
    }
    const float step = std::max(0.25f, (high - low) / MostCandidates);
    float best = crowd.X;
    double bestScore = std::numeric_limits<double>::lowest();
    for (float x = low; x <= high; x += step) {
        // Of equal lines, the one nearest the middle of the course leaves the
        // most room on both sides.
        const double score = Score(course, crowd, from, to, x) - 0.001 * std::abs(x);
        if (score > bestScore) {
            bestScore = score;
            best = x;
        }
    }
    return best;
}

}  // namespace Quellbank::Host
