#pragma once

// Containers of placed objects hold the game's item stacks.
#include "core/item_stack.h"
