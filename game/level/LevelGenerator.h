#pragma once
// The level controller of the runner scene: keeps the saved level counter and
// slot count, lays out the course of each level and moves play on to the next
// level or back to the start of the same one.
#include <optional>
#include <string>
#include <vector>

#include "engine/core/reflect.h"
#include "engine/core/scene_object.h"

namespace engine {
class Text;
class Image;
class RectTransform;
class SoundSource;
class Picture;
}  // namespace engine

namespace game {

class Player;
class CameraFollow;
class Store;

class LevelGenerator : public engine::Component {
  FIZZ_COMPONENT(LevelGenerator)
  static void reflect(engine::Reflect<LevelGenerator>& r);

  // ---- Fields, in declaration order. Scene-set unless noted.
  engine::Ref<game::Player> Player;
  engine::Ref<engine::SceneObject> levelsParent;  // every piece of the course goes under it
  int levelSize = 0;                              // set by every build
  int endTowersAmount = 0;
  bool generateTowers = false;
  float verticalSeparationMin = 0, verticalSeparationMax = 0;
  float horizontalSeparationMin = 0, horizontalSeparationMax = 0;
  float towerVerticalSeparationMin = 0, towerVerticalSeparationMax = 0;
  float towerHorizontalSeparationMin = 0, towerHorizontalSeparationMax = 0;
  float endDistance = 0;
  engine::Ref<engine::SceneObject> origin;
  engine::Template tower;
  engine::Template bigTower;
  engine::Template endBlock;
  engine::Template sodaBlock;
  engine::Ref<engine::Text> textCurrentLevel, textNextLevel;
  std::vector<engine::Template> Blocks;  // in the order in which they become eligible
  engine::Vec3 playerStartPosition;      // the runner's position at creation
  engine::Vec3 lastPos;                  // the layout cursor
  std::vector<int> previousNumbers;      // indices into Blocks of this level, in course order
  bool repeat = false;
  int number = 0;
  engine::Template selected;
  engine::Ref<engine::SceneObject> firstCam;
  engine::Ref<game::CameraFollow> CameraFollow;  // the camera rig template
  engine::Ref<engine::SceneObject> continueBtn, duplicateBtn;
  engine::Ref<engine::Text> menuLeveltxt;
  int CurrentLevel = 0;        // saved as "LEVEL"
  int unlockedSlotsValue = 0;  // saved as "SLOTS"
  engine::Ref<engine::SceneObject> overAll;
  engine::Ref<engine::SceneObject> chestRewardPanel;
  engine::Ref<engine::SceneObject> chestIcon;  // its first child shows openChest or closedChest
  engine::Picture* spriteUnlocked = nullptr;
  engine::Picture* spriteLocked = nullptr;
  engine::Picture* openChest = nullptr;
  engine::Picture* closedChest = nullptr;
  std::vector<engine::Ref<engine::Image>> imageUnlockSlots;
  engine::Ref<game::Store> store;  // the diamond wallet
  engine::Ref<engine::SceneObject> moneyBoard;
  engine::Template diamond;
  int lastAmount = 0;  // the level's reward, written by the score plates
  engine::Ref<engine::Text> lastAmountDuplicatedText, lastAmountText;
  float radius = 80;
  engine::Ref<engine::RectTransform> center;
  engine::Ref<engine::SceneObject> m_tower;
  engine::Ref<engine::SoundSource> Audio;  // found on the controller's own object
  engine::Ref<engine::SoundSource> music;
  engine::Ref<engine::SoundSource> moneySound;
  float initMusicVolume = 0;
  engine::Ref<engine::SceneObject> Tutorial;
  engine::Template colorSwitchTemplate;
  std::vector<engine::Ref<engine::SceneObject>> coins;
  engine::Ref<engine::SceneObject> ReviewBtn;

  static constexpr int kMaxEndTowers = 100;      // towers cloned after the end block of every course
  static constexpr int kMaxLevel = 100'000'000;  // the counter stops here; captions add 2 without overflow

  // ---- Operations
  void Play();               // a run starts
  void win();                // the run was won: starts FillSlotsAnimation
  void NextLevel();          // pays the reward and builds the next level
  void duplicateDiamonds();  // triples the reward, then NextLevel
  void ResetLevel();         // rebuilds the same level
  void getReview();          // starts LetReview, once per prompt
  // Asks the interstitial placement for a time-paced ad, from the third level
  // on or when remote configuration allows it on the first two.
  void ShowInterstitialAvoidReview();
  void SubmitFirebaseEvent(std::string EventName);
  void SetSlots();        // every slot image shows spriteLocked
  void deletaAllCoins();  // destroys the flying diamonds (an operation by this spelling)
  // Lays out a course; with an order, the same blocks again and no per-level extras.
  void createLevel(const std::optional<std::vector<int>>& lastLevelOrder);
  int GetRandomBlock();  // an index into Blocks not yet in previousNumbers
  void gnerate();        // starts generateDiamond (an operation by this spelling)

  // Refuses scene data the layout cannot use: too few block templates, a
  // height-step range with no step of at least 1 unit, a tower count out of range.
  void validate(std::vector<std::string>& errors) const override;

  void onCreated() override;
  void onFirstFrame() override;

 private:
  engine::Sequence LetReview();
  bool orderFits(const std::vector<int>& order) const;
  // The steps of createLevel, in order.
  bool canBuildCourse();
  bool useHeightSteps();
  bool keepsOrder(const std::vector<int>& order);
  void startCourse(bool newLevel);
  void placeBlock(int index, bool last, bool heightSteps);
  void moveCursorPast(const engine::SceneObject& block, bool heightSteps);
  void endCourseAfter(const engine::SceneObject& block);
  void placeEndTowers();
  engine::SceneObject* placeUnderLevel(engine::SceneObject* clone);
  void showChest(engine::Picture* picture);
  void setMusicVolume(float volume);
  void clearLevel();

  // The slot bar and the reward diamonds.
  engine::Sequence FillSlotsAnimation();
  engine::Sequence generateDiamond();
  void pop(engine::SceneObject& element);  // grows by 0.4 and back, with a pulse in between
  engine::Image* slotImage(size_t index);  // null, with a log line, past the scene's slots
};

}  // namespace game
