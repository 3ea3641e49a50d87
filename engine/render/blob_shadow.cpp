/*
 * Keeps the shadow in the current render world's list while it is enabled.
 */
#include "engine/render/blob_shadow.h"

#include "engine/render/render_world.h"

namespace engine {

void BlobShadow::onEnable() {
    if (RenderWorld* w = RenderWorld::current()) w->shadows_.add(*this, *w);
}

void BlobShadow::onDisable() {
    if (world()) world()->shadows_.remove(*this);
}

}  // namespace engine
