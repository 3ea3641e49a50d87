#pragma once
// Vertical layout: stacks the children of its element top to bottom in hierarchy order, each
// at the height of its own rectangle and `spacing` units from the next, centred across, the
// stack as a whole centred in the element. Inactive and destroyed children take no room, so
// a list of choice buttons closes up as they come and go.
//
// It writes the children's anchors and positions (their sizes and scales stay theirs, and a
// child scaled about its pivot grows in place) every late frame, after everything has been
// added or removed and before the frame is drawn; arrange() places them at once.

#include "engine/core/component.h"

namespace engine {

class VerticalLayout : public Component {
public:
    float spacing = 0.0f;  // units between two children

    void arrange();

protected:
    void onLateUpdate() override { arrange(); }
};

}  // namespace engine
