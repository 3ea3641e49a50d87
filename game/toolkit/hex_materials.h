#pragma once
// Materials authored as plain "#RRGGBB" colours in data assets (enemy tints, a chapter's ground),
// read in one place so every asset accepts and refuses the same spellings.
//
// Only the six digits: an authored surface is opaque, and a colour name would hide a typo'd
// code. Anything else is the AssetError about the field, quoting the entry.

#include <memory>
#include <string>
#include <vector>

#include "engine/render/material.h"

namespace engine {
class AssetReader;
}

// The required colour `field`, as a material drawn by `shader`.
std::shared_ptr<engine::Material> readHexMaterial(const engine::AssetReader& reader, const std::string& field,
                                                  engine::Shader shader);
// The optional list of colours `field`, in order, each a material drawn by `shader`; none when
// the field is absent.
std::vector<std::shared_ptr<engine::Material>> readHexMaterials(const engine::AssetReader& reader, const std::string& field,
                                                                engine::Shader shader);
