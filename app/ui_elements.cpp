/*
 * Builds UI objects from a few small steps. element() and filling() create a child with its
 * RectTransform, and image() and label() then add what it shows to an object the caller passes in.
 * The functions return references, so a caller can nest children or adjust what the parameters
 * leave out.
 */
#include "app/ui_elements.h"

#include <utility>

#include "engine/core/scene_object.h"
#include "engine/ui/image.h"
#include "engine/ui/label.h"
#include "engine/ui/rect_transform.h"

namespace ui {

engine::RectTransform& rect(engine::SceneObject& o, const Place& p) {
    auto& r = o.addComponent<engine::RectTransform>();
    // With both anchors on one point the parent's size adds nothing, so sizeDelta is the
    // rectangle's full size.
    r.anchorMin = r.anchorMax = p.anchor;
    r.pivot = p.pivot;
    r.anchoredPosition = p.position;
    r.sizeDelta = p.size;
    return r;
}

engine::SceneObject& element(engine::SceneObject& parent, std::string name, const Place& p) {
    engine::SceneObject& o = parent.createChild(std::move(name));
    rect(o, p);
    return o;
}

engine::SceneObject& filling(engine::SceneObject& parent, std::string name, float inset) {
    engine::SceneObject& o = parent.createChild(std::move(name));
    auto& r = o.addComponent<engine::RectTransform>();
    r.anchorMin = {0.0f, 0.0f};
    r.anchorMax = {1.0f, 1.0f};
    // The anchors span the parent, so sizeDelta is relative to its size: an inset of 10 in a
    // 300x200 parent gives 280x180.
    r.sizeDelta = glm::vec2(-2.0f * inset);
    return o;
}

engine::Image& image(engine::SceneObject& o, glm::vec4 color, std::string sprite, bool takesPresses) {
    auto& i = o.addComponent<engine::Image>();
    i.color = color;
    i.sprite = std::move(sprite);
    i.raycastTarget = takesPresses;
    return i;
}

engine::Label& label(engine::SceneObject& o, float fontSize, glm::vec4 color, engine::HorizontalAlign horizontal,
                     engine::VerticalAlign vertical) {
    auto& l = o.addComponent<engine::Label>();
    l.style.fontSize = fontSize;
    l.style.horizontal = horizontal;
    l.style.vertical = vertical;
    l.color = color;
    return l;
}

}  // namespace ui
