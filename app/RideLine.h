#pragma once

#include "app/CourseSight.h"

namespace Quellbank::Host {

// The line (world x) to carry the crowd to while it rides a raft, for the
// stretch of course from `from` to `to` (along z) that it runs once it jumps
// off: one that keeps every runner on the ground, past any pit, into the ally
// groups and clear of the enemy groups it can, and near the middle of the
// path. Without any safe line the one that loses the fewest runners.
float ChooseLine(const CourseSight& course, const SeenCrowd& crowd, float from, float to);

}  // namespace Quellbank::Host
