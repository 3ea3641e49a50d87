#pragma once
// The game's procedural low-poly meshes: flat-shaded primitives built once on first use and
// shared, so the game needs no model files. Sizes are unit-like (a box of side 1, a capsule of
// radius 0.5 and height 2 standing on Y) and objects scale them. Things that fly point along +Z.

#include <memory>

#include "engine/render/mesh.h"

namespace engine::meshes {

using MeshPtr = std::shared_ptr<const Mesh>;

const MeshPtr& box();      // side 1, centred
const MeshPtr& capsule();  // radius 0.5, height 2 along Y, centred
const MeshPtr& sphere();   // radius 0.5
const MeshPtr& cylinder();  // radius 0.5, height 1 along Y, centred
const MeshPtr& rock();      // a faceted boulder about 1 across and 1 tall, centred
const MeshPtr& ground();   // a 1 x 1 plane at y = 0 facing up; its grid comes from the Ground shader
const MeshPtr& enemyBody();  // squat faceted body, about 1 across, standing on y = 0, 1 tall
const MeshPtr& bossBody();   // crowned faceted body, about 1.4 across, standing on y = 0, 1.6 tall
const MeshPtr& bullet();   // slug 1 long and 0.3 thick, nose at +Z
const MeshPtr& bomb();     // sphere of radius 0.5 with a fuse on top
const MeshPtr& pickup();   // diamond 1 tall, 0.7 across
const MeshPtr& ring();     // flat ring at y = 0 facing up, outer radius 1, inner 0.8

}  // namespace engine::meshes
