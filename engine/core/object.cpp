#include "engine/core/object.h"

#include <vector>

namespace engine {

namespace {
struct Registry {
    std::vector<std::uint32_t> generations;
    std::vector<std::uint32_t> freeSlots;
    std::uint64_t nextId = 1;
};

// Never destroyed: statics go at exit in the reverse order of their making, and a catalogue
// read before any object existed (at start-up) would go after a registry made for its first
// asset.
Registry& registry() {
    static Registry& r = *new Registry;
    return r;
}
}  // namespace

Object::Object() { acquire(); }
Object::Object(const Object&) { acquire(); }

void Object::acquire() {
    Registry& r = registry();
    if (r.freeSlots.empty()) {
        slot_ = static_cast<std::uint32_t>(r.generations.size());
        r.generations.push_back(0);
    } else {
        slot_ = r.freeSlots.back();
        r.freeSlots.pop_back();
    }
    gen_ = r.generations[slot_];
    id_ = r.nextId++;
}

Object::~Object() {
    Registry& r = registry();
    // Bumps only if markDestroyed has not: an object made at generation 4 and marked is already at
    // 5, and the slot's next owner starts at 5.
    if (r.generations[slot_] == gen_) ++r.generations[slot_];
    r.freeSlots.push_back(slot_);
}

bool Object::isAlive() const { return isLive(slot_, gen_); }

bool Object::isLive(std::uint32_t slot, std::uint32_t gen) {
    const Registry& r = registry();
    return slot < r.generations.size() && r.generations[slot] == gen;
}

void Object::markDestroyed() {
    Registry& r = registry();
    if (r.generations[slot_] == gen_) ++r.generations[slot_];
}

}  // namespace engine
