/*
 * Routes each pointer's events to the element it pressed. A press searches the canvases from front
 * to back, climbs from the object hit to the nearest one with an enabled handler, and stores that
 * target in the pointer's slot of presses_. Moves go to the stored target without a new search; a
 * release searches once more, only to decide whether it was a click.
 */
#include "engine/ui/event_system.h"

#include <glm/geometric.hpp>

#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"

namespace engine {

namespace {
bool hasHandler(const SceneObject& o) {
    for (const auto& c : o.components())
        if (dynamic_cast<const PointerHandler*>(c.get()) && c->isActiveAndEnabled()) return true;
    return false;
}

// Front to back: later children are drawn over earlier ones and over their parent.
SceneObject* hitObject(SceneObject& o, const ScreenRect& rect, glm::vec2 point) {
    // A rectangle scaled to zero on either axis takes its whole subtree out of the search.
    if (!o.activeInHierarchy() || o.isDestroyed() || rect.scale.x == 0.0f || rect.scale.y == 0.0f) return nullptr;
    const auto& children = o.children();
    for (auto it = children.rbegin(); it != children.rend(); ++it) {
        const RectTransform* r = (*it)->getComponent<RectTransform>();
        // A child without a RectTransform hands its parent's rectangle on to its own children.
        if (SceneObject* hit = hitObject(**it, r ? r->place(rect) : rect, point)) return hit;
    }
    for (const auto& c : o.components()) {
        const auto* g = dynamic_cast<const Graphic*>(c.get());
        if (g && g->raycastTarget && g->isActiveAndEnabled() && rect.contains(point)) return &o;
    }
    return nullptr;
}
}  // namespace

EventSystem::EventSystem(Input& input) : input_(input) { input_.pointerEvents.add<&EventSystem::onPointer>(this); }

EventSystem::~EventSystem() { input_.pointerEvents.remove<&EventSystem::onPointer>(this); }

SceneObject* EventSystem::raycast(glm::vec2 pixel) const {
    const glm::vec2 screen = input_.screenSize();
    // Written as a negated range test so that a NaN coordinate misses too.
    if (!(pixel.x >= 0.0f && pixel.y >= 0.0f && pixel.x <= screen.x && pixel.y <= screen.y)) return nullptr;
    const std::vector<Canvas*>& canvases = Canvas::drawOrder();
    for (auto it = canvases.rbegin(); it != canvases.rend(); ++it) {
        Canvas& canvas = **it;
        // Nested canvases are reached through the object tree of their root, so searching them
        // here would place them wrongly.
        if (!canvas.isRoot()) continue;
        if (SceneObject* hit = hitObject(canvas.object(), canvas.rootRect(), pixel)) return hit;
    }
    return nullptr;
}

SceneObject* EventSystem::handlerFor(SceneObject* hit) {
    for (SceneObject* o = hit; o; o = o->parent())
        if (hasHandler(*o)) return o;
    return nullptr;
}

void EventSystem::deliver(const Ref<SceneObject>& target, Notice notice, const PointerEventData& data) {
    // By index: a handler may add components to its object while it is being told.
    for (std::size_t i = 0; target && i < target->components().size(); ++i) {
        Component* c = target->components()[i].get();
        if (auto* h = dynamic_cast<PointerHandler*>(c); h && c->isActiveAndEnabled()) (h->*notice)(data);
    }
}

void EventSystem::onPointer(const Input::PointerEvent& e) {
    Press& p = presses_[static_cast<std::size_t>(e.id - Input::kMouse)];
    // The delta is taken from the previous position, so this must come before the phases below
    // update the slot.
    PointerEventData data{e.id, e.position, p.pressPosition, e.position - p.lastPosition};
    switch (e.phase) {
        case Input::PointerEvent::Phase::Down:
            // A second Down without an Up ends the old press at its last known position, so its
            // target still hears the pointer go up.
            if (p.down) release(p, e.id, p.lastPosition);
            p = Press{true, false, Ref<SceneObject>(handlerFor(raycast(e.position))), e.position, e.position};
            data.pressPosition = e.position;
            data.delta = glm::vec2(0.0f);
            deliver(p.target, &PointerHandler::handlePointerDown, data);
            break;
        case Input::PointerEvent::Phase::Move:
            if (!p.down) return;
            p.lastPosition = e.position;
            // With a threshold of 10, moves to 6 and then 12 pixels away start the drag on the
            // second, which sends both begin drag and drag, each with a delta of 6 if the path is
            // straight.
            if (!p.dragging && glm::distance(e.position, p.pressPosition) >= dragThreshold) {
                p.dragging = true;
                deliver(p.target, &PointerHandler::handleBeginDrag, data);
            }
            if (p.dragging) deliver(p.target, &PointerHandler::handleDrag, data);
            break;
        case Input::PointerEvent::Phase::Up:
            if (p.down) release(p, e.id, e.position);
            break;
    }
}

void EventSystem::release(Press& p, int id, glm::vec2 position) {
    const Press was = p;
    // The slot is cleared before any notice goes out, so the handlers run with this press already
    // over; the copy keeps what the notices need.
    p = Press{};
    const PointerEventData data{id, position, was.pressPosition, position - was.lastPosition};
    deliver(was.target, &PointerHandler::handlePointerUp, data);
    // The target is tested again because the up handler may have destroyed it, and the search runs
    // after that notice, so it sees what the handler changed.
    if (was.target && handlerFor(raycast(position)) == was.target.get())
        deliver(was.target, &PointerHandler::handlePointerClick, data);
    if (was.dragging) deliver(was.target, &PointerHandler::handleEndDrag, data);
}

}  // namespace engine
