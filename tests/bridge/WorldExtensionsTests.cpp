#include <gtest/gtest.h>
#include "bridge/WorldExtensions.h"
