#pragma once
// Templates: named recipes that build a tree of scene objects. Instantiating one runs the
// recipe under a fresh root object as one creation batch, so every component of the copy is
// created before any of them starts, and placed where it will stand before any is created:
// a navigation agent snaps to the mesh there, a body or a radar starts there.

#include <functional>
#include <map>
#include <string>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

namespace engine {

class SceneObject;

class Template {
public:
    using Build = std::function<void(SceneObject& root)>;

    Template() = default;
    Template(std::string name, Build build) : name_(std::move(name)), build_(std::move(build)) {}

    const std::string& name() const { return name_; }
    explicit operator bool() const { return static_cast<bool>(build_); }

    // Builds a copy named after the template, under `parent` (in its scene) or at the root of
    // the active scene, where the recipe puts its root.
    SceneObject& instantiate(SceneObject* parent = nullptr) const;
    // Builds a copy at the world `position` and `rotation` (in place of any the recipe gives
    // its root), under `parent` or at the root of the active scene.
    SceneObject& instantiate(const glm::vec3& position, const glm::quat& rotation,
                             SceneObject* parent = nullptr) const;

private:
    struct Placement {
        glm::vec3 position;
        glm::quat rotation;
    };
    SceneObject& build(SceneObject* parent, const Placement* placement) const;

    std::string name_;
    Build build_;
};

// Templates by name, registered once at start-up by whoever authors them.
class Templates {
public:
    static const Template& add(std::string name, Template::Build build);
    // nullptr when no template has that name.
    static const Template* find(const std::string& name);
    // Forgets the template of that name. Cards hold their templates by address, so only a
    // template nothing refers to any more may go (a test's own, whose recipe captured it).
    static void remove(const std::string& name);

private:
    static std::map<std::string, Template>& all();
};

}  // namespace engine
