#pragma once
// The vector records live in core with their helpers.
#include "core/vector.h"
