#pragma once

#include "game/ChangeAgentsCountSystem.h"
#include "game/CreateStairsPyramidSystem.h"

// What a crowd of a given size needs from the course: room on a raft and
// steps on the staircase. The numbers follow the game's formation (rings of
// 8k agents at radius k, each agent up to 0.3 off its slot) and the tower the
// finish stacks (rows of 11, 9, 7, 5, 3 and 1, 2.5 apart from height 1.0).
namespace Quellbank::Host::CrowdBounds {

// A jump lifts each agent for this many units of forward run, whatever the
// speed (half of it up, half down).
inline constexpr float JumpRun = 6.0f;
inline constexpr float SlotJitter = 0.3f;
inline constexpr float TowerBaseHeight = CreateStairsPyramidSystem::BottomRowHeight;
inline constexpr float TowerRowSpacing = CreateStairsPyramidSystem::RowSpacing;
inline constexpr int TowerWidestRow = 11;
// The game holds every crowd at this size, so no course has to make room for more.
inline constexpr int LargestCrowd = ChangeAgentsCountSystem::MaximumAgentsCount;
// From this many agents on the tower stacks within a few seconds; below it
// the lone rows take up to 12 s.
inline constexpr int QuickTowerAgents = 10;

// Across the crowd, from the outer edge of one side's agents to the other's.
float CrowdWidth(int agents, float agentRadius);

// Rows of the tower the finish builds for a crowd of this many agents.
int TowerRows(int agents);

// How long the finish takes to stack that tower: 12 s a row shared out over
// the agents.
float TowerSeconds(int agents);

}  // namespace Quellbank::Host::CrowdBounds
