#pragma once
// AttackableRef: a fighter held across frames, as an attack record holds its attacker and its
// target. It reads as absent once the fighter's component is destroyed, so a bullet, a strike or
// a bomb that lands after either is gone does nothing instead of touching freed memory.

#include <concepts>
#include <cstddef>

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "game/combat/i_attackable.h"

class AttackableRef {
public:
    AttackableRef() = default;
    AttackableRef(std::nullptr_t) {}
    // Every fighter is a component.
    template <class T>
        requires std::derived_from<T, engine::Component> && std::derived_from<T, IAttackable>
    AttackableRef(T* fighter) : component_(fighter), attackable_(fighter) {}
    // A fighter known only by its interface (found on an object); absent unless it is a component.
    static AttackableRef of(IAttackable* fighter) {
        AttackableRef r;
        if (auto* component = dynamic_cast<engine::Component*>(fighter)) {
            r.component_ = component;
            r.attackable_ = fighter;
        }
        return r;
    }

    IAttackable* get() const { return component_ ? attackable_ : nullptr; }
    IAttackable* operator->() const { return get(); }
    explicit operator bool() const { return get() != nullptr; }
    // The fighter's component, or nullptr once it is gone.
    engine::Component* component() const { return component_.get(); }

    // The same live fighter, or both absent.
    bool operator==(const AttackableRef& o) const { return get() == o.get(); }

private:
    engine::Ref<engine::Component> component_;
    IAttackable* attackable_ = nullptr;
};
