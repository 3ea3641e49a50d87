#pragma once
// CollectableRadar: marks the squad's pickup-collecting trigger volume, an object tagged
// "CollectableRadar"; pickups know it by the tag.

#include "engine/core/component.h"

class CollectableRadar : public engine::Component {};
