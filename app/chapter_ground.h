#pragma once
// ChapterGround: gives the arena's floor the ground of the chapter being played, so each
// chapter has its own look. The chapter is known once the chapter manager has been created;
// the floor takes it before the level's first frame is drawn.

#include "engine/core/component.h"

namespace engine {
class MeshRenderer;
}

class ChapterGround : public engine::Component {
public:
    engine::MeshRenderer* ground = nullptr;  // authored: the arena's floor

protected:
    void onStart() override;
};
