#pragma once
// A pickup lying in the arena.

#include "engine/core/component.h"

class Collectable : public engine::Component {};
