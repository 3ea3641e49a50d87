#include "engine/assets/template.h"

#include "engine/core/engine.h"
#include "engine/core/scene.h"
#include "engine/core/scene_object.h"

namespace engine {

SceneObject& Template::instantiate(SceneObject* parent) const { return build(parent, nullptr); }

SceneObject& Template::instantiate(const glm::vec3& position, const glm::quat& rotation, SceneObject* parent) const {
    const Placement placement{position, rotation};
    return build(parent, &placement);
}

SceneObject& Template::build(SceneObject* parent, const Placement* placement) const {
    Engine& e = Engine::get();
    e.beginCreationBatch();
    SceneObject& root = parent ? parent->createChild(name_) : e.scenes().active().create(name_);
    try {
        if (build_) build_(root);
    } catch (...) {
        e.abandonCreationBatch();
        throw;
    }
    // After the recipe, so the caller's place wins over one the recipe gives its root, and
    // before the batch ends, so no creation step of the copy has seen the recipe's place.
    if (placement) {
        root.transform().setPosition(placement->position);
        root.transform().setRotation(placement->rotation);
    }
    e.endCreationBatch();
    return root;
}

std::map<std::string, Template>& Templates::all() {
    static std::map<std::string, Template> templates;
    return templates;
}

const Template& Templates::add(std::string name, Template::Build build) {
    Template t(name, std::move(build));
    return all().insert_or_assign(std::move(name), std::move(t)).first->second;
}

const Template* Templates::find(const std::string& name) {
    auto it = all().find(name);
    return it == all().end() ? nullptr : &it->second;
}

void Templates::remove(const std::string& name) { all().erase(name); }

}  // namespace engine
