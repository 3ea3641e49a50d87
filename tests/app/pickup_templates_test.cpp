// The pickups' templates as the game uses them, and the game scene wiring them up: the gem a
// kill drops, the recruit pickup, the squad's pickup volume, the spawner and the experience
// manager. Each template gives what its components need, and the two pickups look apart.

#include "app/pickup_templates.h"

#include <algorithm>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "app/game_app.h"
#include "engine/assets/template.h"
#include "engine/audio/audio_source.h"
#include "engine/audio/clip_library.h"
#include "engine/core/scene.h"
#include "engine/physics/body.h"
#include "engine/physics/layers.h"
#include "engine/physics/sphere_collider.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/particle_system.h"
#include "engine/render/visibility_notifier.h"
#include "game/combat/collectable_radar.h"
#include "game/combat/tags.h"
#include "game/core/game_layers.h"
#include "game/progression/collectable_lerpable.h"
#include "game/progression/collectable_manager.h"
#include "game/progression/float_value.h"
#include "game/progression/player_level_manager.h"
#include "game/progression/squad_provider.h"
#include "game/squad/squad_container.h"
#include "tests/game/combat/combat_fixture.h"
#include "tests/support/temp_dir.h"

using engine::SceneObject;

namespace {

// Instantiates the registered pickup templates and checks the copies' components, layers, colours
// and sounds. The fixture registers the templates once for the suite; each test then takes its own
// copy or hangs a pickup volume on a bare object, so nothing needs the whole game. The last test
// stands outside the fixture: it runs the real program headless until the level is up, and checks
// that the scene's spawner points at those same templates. Both colour checks read lit materials,
// which is how the gem and the recruit are shown to differ.
class PickupTemplatesTest : public combattest::CombatTest {
protected:
    static void SetUpTestSuite() {
        // Static, so the library outlives this function: the tests run after it returns and still
        // read clips through pointers such as the gem's reachSound.
        static const engine::ClipLibrary clips = engine::ClipLibrary::standard();
        PickupTemplates::registerAll(clips);
    }
    // The result of find is dereferenced unchecked, so `name` must be registered already. Each
    // call makes another copy in the active scene.
    static SceneObject& copyOf(const char* name) { return engine::Templates::find(name)->instantiate(); }
    // The colours of the lit surfaces under `o`.
    static std::vector<glm::vec4> litColours(const SceneObject& o) {
        // Depth first: the object's own colour comes before its children's. Inactive children are
        // walked too, so a look that is switched off is still counted.
        std::vector<glm::vec4> out;
        // Surfaces with another shader are passed over, but their children are still visited
        // below.
        if (const auto* r = o.getComponent<engine::MeshRenderer>(); r && r->sharedMaterial()->shader() == engine::Shader::Lit)
            out.push_back(r->sharedMaterial()->mainColor());
        for (const SceneObject* c : o.children())
            for (const glm::vec4& colour : litColours(*c)) out.push_back(colour);
        return out;
    }
};

TEST_F(PickupTemplatesTest, TheGemIsAnExperiencePickupWithOneOfItsBrightLooksAndAnArrivalEffectAndSound) {
    SceneObject& o = copyOf(PickupTemplates::ExpCollectable);
    auto* gem = o.getComponent<Collectable_Lerpable>();
    ASSERT_NE(gem, nullptr);
    EXPECT_EQ(gem->collectableType, CollectableType::Exp);
    EXPECT_EQ(o.layer(), engine::Layers::nameToLayer(GameLayers::Pickup));
    // The trigger is present from the start but disabled, so a landing gem cannot be collected
    // yet.
    const auto* trigger = o.getComponent<engine::SphereCollider>();
    ASSERT_NE(trigger, nullptr);
    EXPECT_TRUE(trigger->isTrigger());
    EXPECT_FALSE(trigger->enabled()) << "off while it lands";
    EXPECT_EQ(o.getComponent<engine::Body>(), nullptr) << "the squad's volume carries the body";
    EXPECT_NE(o.getComponent<engine::VisibilityNotifier>(), nullptr) << "it spins only while seen";

    // The children of mainObj are the alternative looks. At least two are required, or there would
    // be no choice between them to test.
    ASSERT_TRUE(gem->mainObj);
    const auto& looks = gem->mainObj->children();
    ASSERT_GE(looks.size(), 2u);
    int shown = 0;
    for (const SceneObject* look : looks) {
        // activeSelf adds 0 or 1, so `shown` ends as the number of looks switched on; it must be
        // exactly one, neither an invisible gem nor two overlapping ones.
        shown += look->activeSelf();
        // Every look is held to the colour range, not just the one shown, so the test does not
        // depend on which was chosen. Blue is left free: (0.2, 1, 0.3) and (0.2, 1, 1) both pass,
        // while yellow (1, 1, 0) fails on red.
        for (const glm::vec4& c : litColours(*look)) {
            EXPECT_GE(c.g, 0.9f) << "bright";
            EXPECT_LE(c.r, 0.6f) << "green to cyan";
        }
    }
    EXPECT_EQ(shown, 1);
    ASSERT_TRUE(gem->reachVFX);
    // The effect waits inactive with a burst set for when it is enabled, so switching it on is
    // what sets it off.
    EXPECT_FALSE(gem->reachVFX->activeSelf());
    EXPECT_GT(gem->reachVFX->getComponent<engine::ParticleSystem>()->settings.burstOnEnable, 0);
    ASSERT_NE(gem->reachSound, nullptr);
    EXPECT_EQ(gem->reachSound->name(), "pickup");
}

TEST_F(PickupTemplatesTest, TheRecruitIsABlueCrateUnderABannerThatAMemberTakesAndThatIsHeardAppearing) {
    SceneObject& o = copyOf(PickupTemplates::SquadProvider);
    EXPECT_NE(o.getComponent<SquadProvider>(), nullptr);
    EXPECT_EQ(o.layer(), engine::Layers::nameToLayer(GameLayers::RecruitPickup));
    const auto* trigger = o.getComponent<engine::SphereCollider>();
    ASSERT_NE(trigger, nullptr);
    EXPECT_TRUE(trigger->isTrigger());
    // Unlike the gem's, this trigger is live at once.
    EXPECT_TRUE(trigger->enabled());
    // Looked up by name in the active scene, which works because the copy was instantiated there.
    const SceneObject* crate = engine::Engine::get().scenes().active().find("Crate");
    ASSERT_NE(crate, nullptr);
    const glm::vec4 blue = crate->getComponent<engine::MeshRenderer>()->sharedMaterial()->mainColor();
    // Blue must be more than twice each other channel. A gem's green is at least 0.9, which would
    // need a blue above 1.8, so no colour from 0 to 1 passes both tests.
    EXPECT_GT(blue.b, 2.0f * blue.r);
    EXPECT_GT(blue.b, 2.0f * blue.g);
    EXPECT_NE(engine::Engine::get().scenes().active().find("Flag"), nullptr);
    const auto* call = o.getComponentInChildren<engine::AudioSource>();
    ASSERT_NE(call, nullptr);
    EXPECT_TRUE(call->playOnEnable);
    EXPECT_EQ(call->clip()->name(), "recruit");
}

TEST_F(PickupTemplatesTest, TheSquadsPickupVolumeIsATaggedTriggerOnABodyOfItsOwn) {
    // A bare object will do as the parent; addPickupVolume brings the tag, layer, collider and
    // body itself.
    SceneObject& squad = make("SquadContainer");
    SceneObject& volume = PickupTemplates::addPickupVolume(squad);
    EXPECT_EQ(volume.parent(), &squad);
    EXPECT_EQ(volume.tag(), Tags::CollectableRadar);
    EXPECT_EQ(volume.layer(), engine::Layers::nameToLayer(GameLayers::CollectableRadar));
    EXPECT_NE(volume.getComponent<CollectableRadar>(), nullptr);
    EXPECT_NE(volume.getComponent<engine::Body>(), nullptr);
    const auto* sphere = volume.getComponent<engine::SphereCollider>();
    ASSERT_NE(sphere, nullptr);
    EXPECT_TRUE(sphere->isTrigger());
    EXPECT_EQ(sphere->radius(), PickupTemplates::kPickupReach);
    // Without this pair enabled in the layer matrix, the volume and the gems would never meet,
    // whatever the radius.
    EXPECT_TRUE(physics.layersTouch(volume.layer(), engine::Layers::nameToLayer(GameLayers::Pickup)));
}

TEST(PickupsInTheGameScene, TheGameSceneHasTheSpawnerOfTheTemplatesTheExperienceManagerAndThePickupVolumeOnTheSquad) {
    testsupport::TempDir dir{"ringsquad-pickups-scene"};
    AppOptions options;
    options.headless = true;
    options.dataDir = (dir / "data").string();
    options.printSceneLoads = false;
    // Far above the 60 frames the loop below may use, so the run's own limit does not end it
    // first.
    options.frames = 1000;
    GameApp app(options);
    // Earlier scenes come and go before the level. The cap makes a level that never loads fail the
    // assertion below instead of hanging the test.
    for (int i = 0; i < 60 && app.engine().scenes().active().name() != "Game"; ++i) app.frame();
    // Taken only after the loop, since the active scene changes while the program starts.
    const engine::Scene& scene = app.engine().scenes().active();
    ASSERT_EQ(scene.name(), "Game");

    const SceneObject* spawner = scene.find("CollectableManager");
    ASSERT_NE(spawner, nullptr);
    const auto* pickups = spawner->getComponent<CollectableManager>();
    ASSERT_NE(pickups, nullptr);
    // Pointers are compared, so the spawner must hold the registered template itself and not an
    // instantiated copy.
    EXPECT_EQ(pickups->expCollectable, engine::Templates::find(PickupTemplates::ExpCollectable));
    EXPECT_EQ(pickups->squadProvider, engine::Templates::find(PickupTemplates::SquadProvider));
    ASSERT_NE(pickups->squadProviderTime, nullptr);
    EXPECT_EQ(pickups->squadProviderTime->name, "squadProviderTime");

    const SceneObject* levels = scene.find("PlayerLevelManager");
    ASSERT_NE(levels, nullptr);
    const auto* manager = levels->getComponent<PlayerLevelManager>();
    ASSERT_NE(manager, nullptr);
    ASSERT_NE(manager->expPerEnemy, nullptr);
    EXPECT_EQ(manager->expPerEnemy->name, "expPerEnemy");
    // The singleton must be the very component found in the scene, not another one left
    // registered.
    EXPECT_EQ(PlayerLevelManager::instance.get(), manager);

    // The null case is kept as a null pointer so that the assertion reports it before anything is
    // dereferenced.
    const SceneObject* squad = SquadContainer::instance ? &SquadContainer::instance->object() : nullptr;
    ASSERT_NE(squad, nullptr);
    // Only direct children are searched, which matches how addPickupVolume parents the volume.
    const auto volume = std::find_if(squad->children().begin(), squad->children().end(),
                                     [](const SceneObject* c) { return c->tag() == Tags::CollectableRadar; });
    ASSERT_NE(volume, squad->children().end());
    EXPECT_NE((*volume)->getComponent<CollectableRadar>(), nullptr);
}

}  // namespace
