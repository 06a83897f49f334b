/*
 * Adds the game's component classes to the engine's shared registry, one call for each class. A
 * class is handed over as a template argument, not as an object, so no component is created here.
 * The headers above supply the full class definitions, and the classes of the spawner mode come
 * from the nested namespace spawner.
 */
#include "game/register.h"

#include "engine/core/reflect.h"
#include "game/common/Hideable.h"
#include "game/economy/Chest.h"
#include "game/economy/ChestRewardController.h"
#include "game/economy/PowerUpButton.h"
#include "game/economy/PowerUpEffect.h"
#include "game/economy/ShowcaseStand.h"
#include "game/economy/Store.h"
#include "game/economy/StoreButton.h"
#include "game/economy/SwitchSound.h"
#include "game/economy/SwitchVibration.h"
#include "game/economy/TogglePro.h"
#include "game/economy/ViewCharacter.h"
#include "game/input/TouchDebugView.h"
#include "game/input/TouchHandler.h"
#include "game/input/TouchHandlerExtended.h"
#include "game/level/AnimateSceneObject.h"
#include "game/level/GenerateScoreRoad.h"
#include "game/level/GetScorePlataform.h"
#include "game/level/GoToPointAutomatic.h"
#include "game/level/GoToPointAutomaticCustom.h"
#include "game/level/LevelGenerator.h"
#include "game/level/Movement.h"
#include "game/level/Rotate.h"
#include "game/level/RotateSceneObject.h"
#include "game/level/RotationMovement.h"
#include "game/level/ScaleMovement.h"
#include "game/level/TutorialHand.h"
#include "game/runner/BounceSet.h"
#include "game/runner/CameraFollow.h"
#include "game/runner/ChangeColorItem.h"
#include "game/runner/ChangeColorSoda.h"
#include "game/runner/EndDetector.h"
#include "game/runner/ForceMeasurer.h"
#include "game/runner/Player.h"
#include "game/runner/SodaGlass.h"
#include "game/services/AdmobManager.h"
#include "game/services/Banner.h"
#include "game/services/InAppReviewPlugin.h"
#include "game/services/InstallAdApp.h"
#include "game/services/Interstitial.h"
#include "game/services/LocalAdConfig.h"
#include "game/services/RemoteAdConfiguration.h"
#include "game/services/RemoteConfig.h"
#include "game/services/Rewarded.h"
#include "game/spawner_mode/AddPlatforms.h"
#include "game/spawner_mode/AddSpeed.h"
#include "game/spawner_mode/ChangeDirection.h"
#include "game/spawner_mode/Finish.h"
#include "game/spawner_mode/FinishDontSpawn.h"
#include "game/spawner_mode/Hazard.h"
#include "game/spawner_mode/Helper.h"
#include "game/spawner_mode/LevelLoader.h"
#include "game/spawner_mode/Menu.h"
#include "game/spawner_mode/Platform.h"
#include "game/spawner_mode/PlatformSpawner.h"
#include "game/spawner_mode/PlayerController.h"
#include "game/spawner_mode/SceneSwitch.h"
#include "game/spawner_mode/StartUp.h"

namespace game {

// A new component class needs two entries in this file, its include above and its add line below.
// Without the add line the class may still compile, but scenes cannot name it. When a class is
// renamed or removed, both entries have to follow.
void registerGameComponents() {
  auto& registry = engine::Registry::instance();
  registry.add<SwitchVibration>();
  registry.add<Store>();
  registry.add<ChestRewardController>();
  registry.add<Chest>();
  registry.add<StoreButton>();
  registry.add<ViewCharacter>();
  registry.add<PowerUpButton>();
  registry.add<PowerUpEffect>();
  registry.add<TogglePro>();
  registry.add<SwitchSound>();
  registry.add<ForceMeasurer>();
  registry.add<ShowcaseStand>();
  // GoToPointAutomatic and GoToPointAutomaticCustom are separate kinds, each with a line of its
  // own; registering one does not stand in for the other.
  registry.add<GoToPointAutomatic>();
  registry.add<LevelGenerator>();
  registry.add<Hideable>();
  registry.add<GoToPointAutomaticCustom>();
  registry.add<GenerateScoreRoad>();
  registry.add<GetScorePlataform>();
  registry.add<Player>();
  registry.add<CameraFollow>();
  registry.add<EndDetector>();
  registry.add<SodaGlass>();
  registry.add<TutorialHand>();
  // BounceSet is written entirely in its header and has no source file of its own, but it needs
  // its line here like the others: Player::bounce looks for it on the pads that scenes place.
  registry.add<BounceSet>();
  registry.add<Movement>();
  registry.add<ScaleMovement>();
  registry.add<RotateSceneObject>();
  registry.add<RotationMovement>();
  registry.add<Rotate>();
  registry.add<AnimateSceneObject>();
  registry.add<ChangeColorItem>();
  registry.add<ChangeColorSoda>();
  registry.add<AdmobManager>();
  registry.add<Banner>();
  registry.add<Interstitial>();
  registry.add<Rewarded>();
  registry.add<RemoteConfig>();
  registry.add<RemoteAdConfiguration>();
  registry.add<LocalAdConfig>();
  registry.add<InstallAdApp>();
  registry.add<InAppReviewPlugin>();
  // The touch classes follow the same rule: TouchHandlerExtended has its own entry beside
  // TouchHandler.
  registry.add<TouchHandler>();
  registry.add<TouchHandlerExtended>();
  registry.add<TouchDebugView>();
  // From here on the classes live in game::spawner, so the names carry the qualifier; without it
  // the compiler would look for them in game.
  registry.add<spawner::StartUp>();
  registry.add<spawner::LevelLoader>();
  registry.add<spawner::Menu>();
  registry.add<spawner::Finish>();
  registry.add<spawner::Helper>();
  registry.add<spawner::Hazard>();
  registry.add<spawner::SceneSwitch>();
  registry.add<spawner::PlatformSpawner>();
  registry.add<spawner::Platform>();
  registry.add<spawner::AddPlatforms>();
  registry.add<spawner::AddSpeed>();
  registry.add<spawner::ChangeDirection>();
  registry.add<spawner::FinishDontSpawn>();
  registry.add<spawner::PlayerController>();
}

}  // namespace game
