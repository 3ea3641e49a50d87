// The game's layers: what each kind of object touches, and a crowded moment of play in which
// only the contacts someone listens to are reported.

#include <array>
#include <set>
#include <string>
#include <utility>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/physics/layers.h"
#include "game/core/game_layers.h"
#include "tests/engine/physics/physics_fixture.h"

using engine::Layers;
using engine::SceneObject;
using testing::ElementsAre;

namespace {

constexpr std::array kAll{GameLayers::Attackable, GameLayers::Radar,  GameLayers::CollectableRadar,
                          GameLayers::Bullet,     GameLayers::Pellet, GameLayers::Bomb,
                          GameLayers::Pickup,     GameLayers::RecruitPickup, GameLayers::Ground};

class GameLayersTest : public physicstest::PhysicsTest {
protected:
    GameLayersTest() { GameLayers::define(physics); }

    bool touch(const char* a, const char* b) const {
        return physics.layersTouch(Layers::nameToLayer(a), Layers::nameToLayer(b));
    }
    static void put(SceneObject& o, const char* layer) { o.setLayer(Layers::nameToLayer(layer)); }
};

TEST_F(GameLayersTest, EachKindTouchesOnlyWhatListensForIt) {
    // Who listens: bullets, pellets, radars and recruit pickups for fighters; pickups for the
    // pickup volume; fighters push each other and are held back by the ground.
    const std::set<std::pair<std::string, std::string>> touching{
        {GameLayers::Attackable, GameLayers::Attackable}, {GameLayers::Attackable, GameLayers::Radar},
        {GameLayers::Attackable, GameLayers::Bullet},     {GameLayers::Attackable, GameLayers::Pellet},
        {GameLayers::Attackable, GameLayers::RecruitPickup}, {GameLayers::Attackable, GameLayers::Ground},
        {GameLayers::CollectableRadar, GameLayers::Pickup}};
    for (const char* a : kAll)
        for (const char* b : kAll) {
            const bool expected = touching.count({a, b}) + touching.count({b, a}) > 0;
            EXPECT_EQ(touch(a, b), expected) << a << " and " << b;
        }
    for (const char* a : kAll) EXPECT_TRUE(touch(a, "Default")) << a;
}

TEST_F(GameLayersTest, LayersHaveTheirNamesOnEveryCall) {
    std::set<int> numbers;
    for (const char* name : kAll) numbers.insert(Layers::nameToLayer(name));
    GameLayers::define(physics);
    for (const char* name : kAll) EXPECT_TRUE(numbers.count(Layers::nameToLayer(name))) << name;
    EXPECT_EQ(numbers.size(), kAll.size());
    EXPECT_FALSE(numbers.count(-1));
    EXPECT_FALSE(numbers.count(0));
}

TEST_F(GameLayersTest, ABulletThroughACrowdHearsOnlyTheFighter) {
    SceneObject& hero = fighter("Hero", {0, 0, 0});
    put(hero, GameLayers::Attackable);
    listen(hero);
    put(fighter("Enemy", {2.2f, 0, 0}), GameLayers::Attackable);
    SceneObject& radarObject = radar(hero, 2.0f);
    put(radarObject, GameLayers::Radar);
    listen(radarObject);
    SceneObject& volume = hero.createChild("PickupVolume");
    put(volume, GameLayers::CollectableRadar);
    auto& v = volume.addComponent<engine::SphereCollider>();
    v.setRadius(2.0f);
    v.setTrigger(true);
    listen(volume);

    SceneObject& shot = bullet("Shot", {0, 1, 0}, {0, 0, 0});
    put(shot, GameLayers::Bullet);
    listen(shot);
    SceneObject& other = bullet("OtherShot", {0, 1, 0}, {0, 0, 0});
    put(other, GameLayers::Pellet);
    SceneObject& gem = at("Gem", {0.5f, 0, 0});
    put(gem, GameLayers::Pickup);
    gem.addComponent<engine::SphereCollider>().setTrigger(true);
    listen(gem);
    step();
    // The shots do not hear each other, the radar hears neither them nor the gem, and only the
    // pickup volume hears the gem.
    EXPECT_THAT(take(), ElementsAre("Hero enter Shot", "Shot enter Hero", "Hero enter OtherShot", "Radar enter Enemy",
                                    "Hero enter Enemy", "PickupVolume enter Gem", "Hero enter Gem",
                                    "Gem enter PickupVolume"));
}

}  // namespace
