#pragma once
// RenderComponent: a component the render world keeps a list of while it is enabled (mesh
// renderers, cameras, lights, shadows, particles, trails). Lists are unordered: each member
// knows its place, so joining and leaving cost O(1) however many thousands there are. A world
// that goes away first lets its members go, and they simply stop being drawn.

#include <cstddef>
#include <vector>

#include "engine/core/component.h"

namespace engine {

class RenderWorld;

class RenderComponent : public Component {
protected:
    RenderWorld* world() const { return world_; }

private:
    template <class T>
    friend class Roster;
    RenderWorld* world_ = nullptr;
    std::size_t slot_ = 0;
};

template <class T>
class Roster {
public:
    const std::vector<T*>& items() const { return items_; }

    void add(T& t, RenderWorld& world) {
        RenderComponent& c = t;
        c.world_ = &world;
        c.slot_ = items_.size();
        items_.push_back(&t);
    }
    void remove(T& t) {
        RenderComponent& c = t;
        T* last = items_.back();
        items_[c.slot_] = last;
        static_cast<RenderComponent&>(*last).slot_ = c.slot_;
        items_.pop_back();
        c.world_ = nullptr;
    }
    void releaseAll() {
        for (T* t : items_) static_cast<RenderComponent&>(*t).world_ = nullptr;
        items_.clear();
    }

private:
    std::vector<T*> items_;
};

}  // namespace engine
