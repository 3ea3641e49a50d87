#include "engine/anim/pose.h"

namespace engine {

// Written as a weighted sum rather than dst + (src - dst) * t so that t = 1 gives src to the bit.
void blendPose(Pose& dst, const Pose& src, float t, BoneMask mask) {
    const float keep = 1.0f - t;
    for (int i = 0; i < kBoneCount; ++i)
        if (mask & (BoneMask{1} << i)) dst.angles[i] = dst.angles[i] * keep + src.angles[i] * t;
    if (mask & boneBit(Bone::Hips)) dst.hipsHeight = dst.hipsHeight * keep + src.hipsHeight * t;
}

}  // namespace engine
