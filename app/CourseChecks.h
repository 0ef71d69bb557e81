#pragma once

#include <glm/vec3.hpp>
#include <string>

#include "app/ContentFindings.h"
#include "app/CourseModel.h"

namespace Quellbank::Host {

// What the course rules need to know about the game besides the set itself.
struct CourseRules {
    // The player agent's collider: its radius across and its height.
    float AgentRadius = 0.25f;
    float AgentHeight = 1.0f;
    // Where the agents container stands when a run starts.
    glm::vec3 Start{0.0f};
    float RaftSwingingAmplitude = 0.0f;
    float CameraHorizontalConstraint = 0.0f;
    // The crowd's running speed; the tower marches at twice it.
    float AgentsSpeed = 8.0f;
};

// The rules a platform set must keep for the game to play it from the start
// to the top of its stairs: ground the crowd can run and jump along, raft
// runs over every river too long to jump, water under every gap, groups and
// tents it can reach, a finish line, and a staircase and confetti for the
// tower of the largest crowd the set can produce.
void CheckCourse(const CourseModel& course, const CourseRules& rules, const std::string& where,
                 ContentFindings& findings);

}  // namespace Quellbank::Host
