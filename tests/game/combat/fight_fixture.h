#pragma once
// Fighters in a tiny level: its finished flag set as the game sets it, and a panel of damage
// numbers on a canvas that sees the world's x and y as screen pixels, so where a number rose
// from is easy to tell.

#include <cmath>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "engine/ui/canvas.h"
#include "engine/ui/label.h"
#include "engine/ui/rect_transform.h"
#include "game/core/event_manager.h"
#include "game/core/game_manager.h"
#include "game/ui/damage_text.h"
#include "game/ui/damage_text_panel.h"
#include "tests/support/engine_fixture.h"

namespace fighttest {

class LevelTest : public testsupport::EngineTest {
protected:
    LevelTest() {
        EventManager::onPause.clear();
        finishLevel(false);
    }
    ~LevelTest() override {
        finishLevel(false);
        EventManager::onPause.clear();
    }

    // The level's finished flag, set as the game sets it; unset by a game manager's first frame.
    void finishLevel(bool finished) {
        if (finished) {
            EventManager::onLevelCompleted.clear();
            make("GameManager").addComponent<GameManager>();
            frame();
            EventManager::Fire_onLevelCompleted(true);
        } else {
            engine::Scene scratch("Scratch", -1);
            scratch.create("GameManager").addComponent<GameManager>();
            frame();
        }
        EventManager::onLevelCompleted.clear();
    }

    // A hit of `damage` from nobody in particular.
    static AttackDef hit(float damage) {
        AttackDef a;
        a.damage = damage;
        return a;
    }
};

class FightTest : public LevelTest {
protected:
    FightTest() {
        engine::SceneObject& canvas = make("Canvas");
        canvas.addComponent<engine::Canvas>().worldToScreen = [](const glm::vec3& p) { return std::optional<glm::vec3>(p); };
        DamageText::RegisterTemplate();
        engine::SceneObject& numbers = scene().create("DamageTextPanel", &canvas);
        numbers.addComponent<engine::RectTransform>();
        numbers.addComponent<DamageTextPanel>();
    }

    struct Number {
        std::string text;
        glm::vec4 color;
        glm::vec2 at;
        // The screen place goes through the panel's rectangles: equal within a thousandth of a pixel.
        bool operator==(const Number& o) const {
            return text == o.text && color == o.color && std::abs(at.x - o.at.x) < 1e-3f && std::abs(at.y - o.at.y) < 1e-3f;
        }
        friend std::ostream& operator<<(std::ostream& os, const Number& n) {
            return os << '"' << n.text << "\" rgba(" << n.color.r << ", " << n.color.g << ", " << n.color.b << ", " << n.color.a
                      << ") at (" << n.at.x << ", " << n.at.y << ")";
        }
    };
    // The numbers in flight, oldest first; a number starts its drift at once, so read the one of
    // a hit in the frame of the hit.
    std::vector<Number> numbersShown() const {
        std::vector<Number> out;
        for (const auto& o : engine::Engine::get().scenes().active().objects())
            if (const DamageText* d = o->getComponent<DamageText>(); d && o->activeSelf() && !o->isDestroyed())
                out.push_back({d->label()->text(), d->label()->color, o->getComponent<engine::RectTransform>()->screenPosition()});
        return out;
    }
};

}  // namespace fighttest
