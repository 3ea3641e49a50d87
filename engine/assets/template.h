#pragma once
// Templates: named recipes that build a tree of scene objects. Instantiating one runs the
// recipe under a fresh root object as one creation batch, so every component of the copy is
// created before any of them starts.

#include <functional>
#include <map>
#include <string>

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
    // the active scene.
    SceneObject& instantiate(SceneObject* parent = nullptr) const;

private:
    std::string name_;
    Build build_;
};

// Templates by name, registered once at start-up by whoever authors them.
class Templates {
public:
    static const Template& add(std::string name, Template::Build build);
    // nullptr when no template has that name.
    static const Template* find(const std::string& name);
    static void clear();

private:
    static std::map<std::string, Template>& all();
};

}  // namespace engine
