/*
 * Runs the level cycle: creation reads the saved counters and builds a course, win fills the slot
 * bar and reveals the reward buttons, and NextLevel or ResetLevel clears the course and builds
 * another. Each build goes through createLevel, whose steps share lastPos, the point where the
 * next piece is laid, and previousNumbers, the block order that ResetLevel lays again. Pieces go
 * under levelsParent so that clearLevel can remove them together. Effects that take time run as
 * sequences, and the counters are saved as they change.
 */
#include "game/level/LevelGenerator.h"

#include <algorithm>
#include <cstdio>

#include "engine/core/world.h"
#include "engine/media/picture.h"
#include "engine/media/sound_source.h"
#include "engine/tween/tweens.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "game/common/events.h"
#include "game/economy/Store.h"
#include "game/economy/Vibration.h"
#include "game/level/GoToPointAutomaticCustom.h"
#include "game/runner/CameraFollow.h"
#include "game/runner/Player.h"
#include "game/services/AdmobManager.h"
#include "game/services/Interstitial.h"
#include "game/services/RemoteConfig.h"

namespace game {

using engine::SceneObject;
using engine::Vec3;

namespace {

constexpr int kHeightStepsFromLevel = 5;               // courses climb and drop from this level counter on
const Vec3 kCameraRigStart(1.67f, 7.71f, 2.68f);       // where each new level's camera rig starts
constexpr float kColorSwitchLift = 50;                 // a block's colour switch waits this far above it
constexpr float kEndBlockBack = 7;                     // the end block sits this far before the course's end
constexpr float kEndTowerLeft = 15, kEndTowerUp = 10;  // an end tower from the cursor, before its distance
constexpr int kEndTowerHeightJitter = 10;              // end towers stand up to this much above or below the end

// Blocks of a level by its counter.
int levelSizeFor(int currentLevel) {
  // Counters 0 and 1 give 2 blocks, 2 to 10 give 4, and 11 upwards give 5.
  if (currentLevel < 2) return 2;
  return currentLevel <= 10 ? 4 : 5;
}

// A height step must be at least 1 unit up or down; the draw is repeated until
// it is, so the range must hold such steps with a real chance of drawing one.
bool heightRangeHasSteps(float a, float b) {
  // Sorting lets the two bounds come in either order. A range of 0 to 3 passes; -1 to 1 fails,
  // because only its very ends would be steps of 1 unit.
  const float lo = std::min(a, b), hi = std::max(a, b);
  // Equal bounds give the same draw each time, so here exactly 1 or -1 is enough.
  if (lo == hi) return lo <= -1 || lo >= 1;
  return lo < -1 || hi > 1;
}

std::string decimal(float v) {
  // %g writes 1.5 as "1.5", where std::to_string would give "1.500000"; its six significant digits
  // fit easily in 32 bytes.
  char text[32];
  std::snprintf(text, sizeof text, "%g", static_cast<double>(v));
  return text;
}

void setText(const engine::Ref<engine::Text>& label, const std::string& text) {
  if (label) label->text = text;
}

void setActive(const engine::Ref<SceneObject>& object, bool on) {
  if (object) object->setActive(on);
}

}  // namespace

void LevelGenerator::reflect(engine::Reflect<LevelGenerator>& r) {
  r.oneOfAKind();
  using G = LevelGenerator;
  r.FIZZ_FIELD(G::Player)
      .FIZZ_FIELD(G::levelsParent)
      .FIZZ_FIELD(G::levelSize)
      .FIZZ_FIELD(G::endTowersAmount)
      .FIZZ_FIELD(G::generateTowers)
      .FIZZ_FIELD(G::verticalSeparationMin)
      .FIZZ_FIELD(G::verticalSeparationMax)
      .FIZZ_FIELD(G::horizontalSeparationMin)
      .FIZZ_FIELD(G::horizontalSeparationMax)
      .FIZZ_FIELD(G::towerVerticalSeparationMin)
      .FIZZ_FIELD(G::towerVerticalSeparationMax)
      .FIZZ_FIELD(G::towerHorizontalSeparationMin)
      .FIZZ_FIELD(G::towerHorizontalSeparationMax)
      .FIZZ_FIELD(G::endDistance)
      .FIZZ_FIELD(G::origin)
      .FIZZ_FIELD(G::tower)
      .FIZZ_FIELD(G::bigTower)
      .FIZZ_FIELD(G::endBlock)
      .FIZZ_FIELD(G::sodaBlock)
      .FIZZ_FIELD(G::textCurrentLevel)
      .FIZZ_FIELD(G::textNextLevel)
      .FIZZ_FIELD(G::Blocks)
      .FIZZ_FIELD(G::playerStartPosition)
      .FIZZ_FIELD(G::lastPos)
      .FIZZ_FIELD(G::previousNumbers)
      .FIZZ_FIELD(G::repeat)
      .FIZZ_FIELD(G::number)
      .FIZZ_FIELD(G::selected)
      .FIZZ_FIELD(G::firstCam)
      .FIZZ_FIELD(G::CameraFollow)
      .FIZZ_FIELD(G::continueBtn)
      .FIZZ_FIELD(G::duplicateBtn)
      .FIZZ_FIELD(G::menuLeveltxt)
      .FIZZ_FIELD(G::CurrentLevel)
      .FIZZ_FIELD(G::unlockedSlotsValue)
      .FIZZ_FIELD(G::overAll)
      .FIZZ_FIELD(G::chestRewardPanel)
      .FIZZ_FIELD(G::chestIcon)
      .FIZZ_FIELD(G::spriteUnlocked)
      .FIZZ_FIELD(G::spriteLocked)
      .FIZZ_FIELD(G::openChest)
      .FIZZ_FIELD(G::closedChest)
      .FIZZ_FIELD(G::imageUnlockSlots)
      .FIZZ_FIELD(G::store)
      .FIZZ_FIELD(G::moneyBoard)
      .FIZZ_FIELD(G::diamond)
      .FIZZ_FIELD(G::lastAmount)
      .FIZZ_FIELD(G::lastAmountDuplicatedText)
      .FIZZ_FIELD(G::lastAmountText)
      .FIZZ_FIELD(G::radius)
      .FIZZ_FIELD(G::center)
      .FIZZ_FIELD(G::m_tower)
      .FIZZ_FIELD(G::Audio)
      .FIZZ_FIELD(G::music)
      .FIZZ_FIELD(G::moneySound)
      .FIZZ_FIELD(G::initMusicVolume)
      .FIZZ_FIELD(G::Tutorial)
      .FIZZ_FIELD(G::colorSwitchTemplate)
      .FIZZ_FIELD(G::coins)
      .FIZZ_FIELD(G::ReviewBtn);
  r.op("Play", &G::Play)
      .op("NextLevel", &G::NextLevel)
      .op("duplicateDiamonds", &G::duplicateDiamonds)
      .op("ResetLevel", &G::ResetLevel)
      .op("getReview", &G::getReview)
      .op("ShowInterstitialAvoidReview", &G::ShowInterstitialAvoidReview)
      .op("SubmitFirebaseEvent", &G::SubmitFirebaseEvent)
      .op("SetSlots", &G::SetSlots)
      .op("deletaAllCoins", &G::deletaAllCoins)
      .op("win", &G::win)
      .op("gnerate", &G::gnerate);
}

void LevelGenerator::validate(std::vector<std::string>& problems) const {
  // Five is the largest size levelSizeFor returns, and a course never uses the same index twice,
  // so fewer templates could not fill it.
  if (Blocks.size() < 5)
    problems.push_back("Blocks holds " + std::to_string(Blocks.size()) + " block templates; a course needs at least 5");
  for (size_t i = 0; i < Blocks.size(); ++i)
    if (!Blocks[i]) problems.push_back("Blocks entry " + std::to_string(i) + " is not set");
  if (!heightRangeHasSteps(verticalSeparationMin, verticalSeparationMax))
    problems.push_back("verticalSeparationMin/Max hold no height step of at least 1 unit up or down (" +
                       decimal(verticalSeparationMin) + " to " + decimal(verticalSeparationMax) +
                       "); levels from counter 5 on need one");
  if (endTowersAmount < 0 || endTowersAmount > kMaxEndTowers)
    problems.push_back("endTowersAmount is " + std::to_string(endTowersAmount) + "; it must be 0 to " +
                       std::to_string(kMaxEndTowers));
}

// ---- Creation ---------------------------------------------------------------

void LevelGenerator::onCreated() {
  // Read before Play or FillSlotsAnimation lowers the volume; NextLevel and ResetLevel return to
  // this value.
  if (music) initMusicVolume = music->volume;
  Audio = object().get<engine::SoundSource>();
  showChest(closedChest);
  setActive(moneyBoard, true);
  if (Player) playerStartPosition = Player->object().position();
  engine::Prefs& prefs = world().prefs();
  CurrentLevel = prefs.getInt("LEVEL", {0, kMaxLevel});
  unlockedSlotsValue = prefs.getInt("SLOTS", {0, static_cast<int>(imageUnlockSlots.size())});
  // Paints all slots locked even when the saved count is above 0; FillSlotsAnimation repaints the
  // earned ones at the next win.
  SetSlots();
  // Must follow the read of CurrentLevel, which decides the course's size, height steps, eligible
  // blocks and captions.
  createLevel(std::nullopt);
  if (CurrentLevel == 0) {
    setActive(Tutorial, true);
    logEvent(world(), "New_User", "Users");
  }
  setActive(ReviewBtn, prefs.getInt("reviewApp", {0, 1}) != 1);
}

void LevelGenerator::onFirstFrame() { setActive(firstCam, false); }

// ---- Level flow -------------------------------------------------------------

void LevelGenerator::Play() {
  setMusicVolume(0.15f);
  // Reward diamonds from the last level may still be around when the run starts.
  deletaAllCoins();
}

void LevelGenerator::NextLevel() {
  // The reward and the new counter are saved together: a crash in between must not pay the level twice.
  engine::Prefs::Batch saved(world().prefs());
  setMusicVolume(initMusicVolume);
  showChest(closedChest);
  if (store) store->setMoney(lastAmount);
  // Cleared once handed to the store, so a repeated call has no old reward left to pass on.
  lastAmount = 0;
  if (Player) Player->resetplayerToNextLevel();
  // Must come before createLevel: the new pieces go under the same parent and would be destroyed
  // with the old ones.
  clearLevel();
  if (Player) {
    Player->object().setPosition(playerStartPosition);
    Player->ResetPlayer();
    setActive(Player->gamePanel, true);
    setActive(Player->menuPanel, true);
    setActive(Player->levelCompletedPanel, false);
  }
  CurrentLevel = std::min(CurrentLevel + 1, kMaxLevel);
  // The event name uses the raised counter followed by a fixed "1": leaving counter 0 logs
  // "LevelCompleted_11".
  logEvent(world(), "LevelCompleted_" + std::to_string(CurrentLevel) + "1", "Level");
  world().prefs().setInt("LEVEL", CurrentLevel);
  setActive(moneyBoard, true);
  createLevel(std::nullopt);
  startSequence("generateDiamond", generateDiamond());
}

void LevelGenerator::duplicateDiamonds() {
  logEvent(world(), "AdRewardedDuplicateCoins", "Watched");
  // Multiplied in 64 bits because the triple may not fit an int: 1,000,000,000 becomes
  // 3,000,000,000 and is stored as 2,147,483,647. NextLevel then pays the stored value.
  lastAmount = static_cast<int>(std::clamp<int64_t>(int64_t{lastAmount} * 3, INT32_MIN, INT32_MAX));
  NextLevel();
}

void LevelGenerator::ResetLevel() {
  setMusicVolume(initMusicVolume);
  setActive(moneyBoard, true);
  clearLevel();
  // Converting to the optional parameter copies the vector. The build can therefore clear and
  // refill previousNumbers without changing the order it was given.
  createLevel(previousNumbers);
  if (Player) {
    Player->object().setPosition(playerStartPosition);
    Player->ResetPlayer();
    setActive(Player->gamePanel, true);
    setActive(Player->menuPanel, true);
  }
}

void LevelGenerator::getReview() {
  // One prompt pays once: a second tap while the first waits, or a call after
  // the reward was paid, does nothing.
  if (runningSequences("LetReview") > 0 || world().prefs().getInt("reviewApp") == 1) return;
  startSequence("LetReview", LetReview());
}

void LevelGenerator::ShowInterstitialAvoidReview() {
  const RemoteConfig* remote = world().findFirst<RemoteConfig>();
  // On counters 0 and 1 a missing RemoteConfig counts as not allowed, so the ad is skipped without
  // a log line.
  if (CurrentLevel < 2 && !(remote && remote->VALUE_Show_Interstitial_On_FirstLevels != 0)) return;
  const AdmobManager* manager = world().findFirst<AdmobManager>();
  if (!manager || !manager->InterstitialAd) {
    world().log().write("LevelGenerator: no AdmobManager with an interstitial in the scene; no interstitial");
    return;
  }
  manager->InterstitialAd->ShowByOffestTime();
}

engine::Sequence LevelGenerator::LetReview() {
  // Nothing is saved or paid until this wait ends. Meanwhile getReview finds the sequence running
  // and ignores further taps.
  co_await engine::wait(2);
  engine::Prefs::Batch saved(world().prefs());  // the flag and its reward together
  world().prefs().setInt("reviewApp", 1);
  setActive(ReviewBtn, false);
  if (store) store->setMoney(500);
  if (moneySound) moneySound->play();
}

void LevelGenerator::SubmitFirebaseEvent(std::string EventName) { logEvent(world(), EventName, "Events"); }

void LevelGenerator::SetSlots() {
  for (const auto& slot : imageUnlockSlots)
    if (slot) slot->picture = spriteLocked;
}

void LevelGenerator::deletaAllCoins() {
  for (const auto& coin : coins) world().destroy(coin.get());  // those gone already read null
  coins.clear();
}

// ---- Layout -----------------------------------------------------------------

void LevelGenerator::createLevel(const std::optional<std::vector<int>>& lastLevelOrder) {
  // The counter starts at 0 and captions at 1, so counter 0 reads "Level 1". This comes before the
  // check below, so the caption is right even when no course can be built.
  setText(menuLeveltxt, "Level " + std::to_string(CurrentLevel + 1));
  // Set first because canBuildCourse, orderFits and GetRandomBlock all measure against it.
  levelSize = levelSizeFor(CurrentLevel);
  if (!canBuildCourse()) return;
  const bool heightSteps = useHeightSteps();
  const bool newLevel = !lastLevelOrder;
  // Not the same as newLevel: a rebuild whose old order no longer fits draws fresh blocks, yet
  // still adds no camera rig and leaves the level labels alone.
  const bool drawn = newLevel || !keepsOrder(*lastLevelOrder);
  // Must run before the first draw, since for a new level it empties previousNumbers, the list
  // GetRandomBlock avoids.
  startCourse(newLevel);
  for (int i = 0; i < levelSize; ++i) {
    // The index i is in range for a kept order, because orderFits has required at least levelSize
    // entries.
    const int index = drawn ? GetRandomBlock() : lastLevelOrder->at(static_cast<size_t>(i));
    placeBlock(index, i == levelSize - 1, heightSteps);
  }
  placeEndTowers();
}

// The scene loader refuses such data; a course built in code is checked here too.
bool LevelGenerator::canBuildCourse() {
  // With fewer templates than blocks to lay, GetRandomBlock would run out of unused indices and
  // loop forever. The check also lets startCourse read Blocks[0] and origin directly.
  if (Blocks.size() >= static_cast<size_t>(levelSize) && origin) return true;
  world().log().write("LevelGenerator: no course built: needs origin and at least " + std::to_string(levelSize) +
                      " block templates, has " + std::to_string(Blocks.size()));
  return false;
}

bool LevelGenerator::useHeightSteps() {
  if (CurrentLevel < kHeightStepsFromLevel) return false;
  // A range without such a step would keep the redraw loop in moveCursorPast from ending, so the
  // course is built level instead.
  if (heightRangeHasSteps(verticalSeparationMin, verticalSeparationMax)) return true;
  world().log().write("LevelGenerator: height steps left out: verticalSeparationMin/Max hold no step of 1 unit");
  return false;
}

// Whether a rebuild can lay the previous order again; when not, a new one is drawn.
bool LevelGenerator::keepsOrder(const std::vector<int>& order) {
  if (orderFits(order)) return true;
  world().log().write("LevelGenerator: the previous block order does not fit this level; drawing a new one");
  // GetRandomBlock avoids and appends to this list, so stale entries would block valid draws and
  // remain at the front of the new order.
  previousNumbers.clear();
  return false;
}

// Puts the layout cursor at the origin, lays the soda block and, for a new
// level, a fresh camera rig and the level labels.
void LevelGenerator::startCourse(bool newLevel) {
  const SceneObject* first = Blocks[0].get();
  // The cursor starts half the z scale of Blocks[0] beyond the origin: with a scale of 20 that is
  // 10 units. An unset first entry adds nothing.
  lastPos = origin->position() + Vec3(0, 0, 0.5f * (first ? first->localScale().z : 0));
  if (sodaBlock) placeUnderLevel(world().clone(*sodaBlock.get()));
  // A rebuild stops here, keeping the labels and the recorded order as they are.
  if (!newLevel) return;
  if (CameraFollow) {
    SceneObject& rig = CameraFollow->object();
    world().clone(rig, kCameraRigStart, rig.rotation())->setActive(true);
  }
  // Called after the clone above, so the new rig already exists when the player looks for a
  // camera.
  if (Player) Player->FindCamera();
  setText(textCurrentLevel, std::to_string(CurrentLevel + 1));
  setText(textNextLevel, std::to_string(CurrentLevel + 2));
  previousNumbers.clear();
}

// Lays Blocks[index] at the cursor with its colour switch and tower, then
// moves the cursor on (past the last block, the end block).
void LevelGenerator::placeBlock(int index, bool last, bool heightSteps) {
  selected = Blocks.at(static_cast<size_t>(index));
  // The cursor stays put after a skipped entry, so the next block takes this position. A skipped
  // last entry also means no end block, as endCourseAfter is not reached.
  if (!selected) {
    world().log().write("LevelGenerator: Blocks entry " + std::to_string(index) + " is not set; block skipped");
    return;
  }
  SceneObject* block = world().clone(*selected.get(), lastPos, selected->rotation());
  // The colour switch belongs to its course and goes with it.
  if (colorSwitchTemplate)
    placeUnderLevel(world().clone(*colorSwitchTemplate.get(), lastPos + Vec3(0, kColorSwitchLift, 0),
                                  colorSwitchTemplate->rotation()));
  placeUnderLevel(block);
  // The tower is placed while lastPos still marks this block; the calls below move the cursor on.
  // It shares the block's z and is offset at random in x and y only.
  if (generateTowers && tower) {
    const float h = world().random().range(towerHorizontalSeparationMin, towerHorizontalSeparationMax);
    const float v = world().random().range(towerVerticalSeparationMin, towerVerticalSeparationMax);
    m_tower = world().clone(*tower.get(), Vec3(lastPos.x + h, lastPos.y + v, lastPos.z), tower->rotation());
  }
  if (last) endCourseAfter(*block);
  else moveCursorPast(*block, heightSteps);
  if (generateTowers && m_tower) placeUnderLevel(m_tower.get());
}

// The next block starts a random gap beyond this one, a height step up or down when steps are on.
void LevelGenerator::moveCursorPast(const SceneObject& block, bool heightSteps) {
  // Measured from the laid block: one at z 10 with a z scale of 20 and a gap of 3 puts the next at
  // z 33.
  const Vec3 p = block.position();
  float dy = 0;
  if (heightSteps) {
    // Draws strictly between -1 and 1 are thrown away: with a range of -3 to 3, 0.4 is drawn again
    // and -2.1 is kept. Turn heightSteps on only after useHeightSteps has accepted the range, or
    // this may never end.
    do { dy = world().random().range(verticalSeparationMin, verticalSeparationMax); } while (dy > -1 && dy < 1);
  }
  const float g = world().random().range(horizontalSeparationMin, horizontalSeparationMax);
  lastPos = Vec3(p.x, p.y + dy, p.z + block.localScale().z + g);
}

void LevelGenerator::endCourseAfter(const SceneObject& block) {
  const Vec3 p = block.position();
  // Half the z scale takes the cursor from the block's position to the course's end. A last block
  // at z 100 with scale 20 ends at 110, so the end block stands at 103, while the cursor stays at
  // 110 for the end towers.
  lastPos = Vec3(p.x, p.y, p.z + 0.5f * block.localScale().z);
  if (endBlock)
    placeUnderLevel(
        world().clone(*endBlock.get(), Vec3(lastPos.x, lastPos.y, lastPos.z - kEndBlockBack), endBlock->rotation()));
}

// Big towers line up beyond the end, each at a random height around the end's.
void LevelGenerator::placeEndTowers() {
  if (endTowersAmount < 1 || !bigTower) return;
  // The end's x and y are kept apart because the loop overwrites lastPos; each new height starts
  // from y0 again, so the random offsets do not add up.
  const float x0 = lastPos.x, y0 = lastPos.y;
  const engine::Quat towerRotation = tower ? tower->rotation() : bigTower->rotation();
  for (int k = 1; k <= endTowersAmount; ++k) {
    const Vec3 at(lastPos.x - kEndTowerLeft, lastPos.y + kEndTowerUp, lastPos.z + endDistance);
    SceneObject* big = world().clone(*bigTower.get(), at, towerRotation);
    const int r = world().random().range(-kEndTowerHeightJitter, kEndTowerHeightJitter);
    // endDistance is added both here and in the next pass, so towers stand two distances apart:
    // from an end at z 110 with a distance of 30, they are at 140, 200 and 260. The height drawn
    // here applies to the following tower; the first one stands at y0 + 10.
    lastPos = Vec3(x0, y0 + static_cast<float>(r), big->position().z + endDistance);
    placeUnderLevel(big);
  }
}

int LevelGenerator::GetRandomBlock() {
  const int blocks = static_cast<int>(Blocks.size());
  engine::Random& random = world().random();
  do {
    repeat = false;
    // Early on, the draw covers the first levelSize templates; from counter 4 it covers the first
    // CurrentLevel ones, so one more becomes eligible with each level until the list is used up.
    // Both pools hold at least levelSize indices and a course has used fewer than that at each
    // draw, so an unused one remains.
    if (CurrentLevel < levelSize) {
      number = random.range(0, levelSize);
    } else {
      number = random.range(0, CurrentLevel);
      // Past the end of the list the draw is made again over all templates: with 8 of them at
      // counter 12, a 9 is replaced by a draw from 0 to 7.
      if (number >= blocks) number = random.range(0, blocks);
    }
    for (int used : previousNumbers)
      if (used == number) repeat = true;
  } while (repeat);
  // Recorded in course order, both to avoid repeats within this course and for ResetLevel to lay
  // the same blocks again.
  previousNumbers.push_back(number);
  return number;
}

// A previous order is used by position: it must name a block for every position.
bool LevelGenerator::orderFits(const std::vector<int>& order) const {
  // A longer order is accepted: only its first levelSize entries are laid, though the loop below
  // checks each entry.
  if (order.size() < static_cast<size_t>(levelSize)) return false;
  for (int index : order)
    if (index < 0 || static_cast<size_t>(index) >= Blocks.size()) return false;
  return true;
}

SceneObject* LevelGenerator::placeUnderLevel(SceneObject* clone) {
  // clearLevel destroys only the children of levelsParent, so a course piece that is not passed
  // through here would not be removed with its level.
  clone->setParent(levelsParent.get());
  clone->setActive(true);
  return clone;
}

void LevelGenerator::clearLevel() {
  if (!levelsParent) return;
  for (const auto& child : levelsParent->children()) world().destroy(child.get());
}

void LevelGenerator::showChest(engine::Picture* picture) {
  if (!chestIcon) return;
  if (auto* image = chestIcon->getInChild<engine::Image>(0)) image->picture = picture;
}

void LevelGenerator::setMusicVolume(float volume) {
  if (music) music->volume = volume;
}

// ---- Slot bar and reward diamonds --------------------------------------------

void LevelGenerator::win() { startSequence("FillSlotsAnimation", FillSlotsAnimation()); }

void LevelGenerator::gnerate() { startSequence("generateDiamond", generateDiamond()); }

engine::Image* LevelGenerator::slotImage(size_t index) {
  if (index < imageUnlockSlots.size() && imageUnlockSlots[index]) return imageUnlockSlots[index].get();
  world().log().write("LevelGenerator: no slot image " + std::to_string(index) + " (imageUnlockSlots holds " +
                      std::to_string(imageUnlockSlots.size()) + ")");
  return nullptr;
}

void LevelGenerator::pop(SceneObject& element) {
  auto& tweens = world().system<engine::Tweens>();
  const Vec3 s = element.localScale();
  // The remembered scale is the flat (x, y) one: both tweens leave the depth at 0.
  engine::Ref<SceneObject> target = &element;
  engine::World& w = world();
  // A scale of (1, 1, 1) goes to (1.4, 1.4, 0) and back to (1, 1, 0). The callback runs later,
  // when the element may be gone, so it tests a Ref instead of using the parameter; the vibration
  // comes either way.
  tweens.scale(element, Vec3(s.x + 0.4f, s.y + 0.4f, 0), 0.2f).onComplete([&w, target, s] {
    Vibration::Vibrate(w, 500);
    if (target) w.system<engine::Tweens>().scale(*target, Vec3(s.x, s.y, 0), 0.2f);
  });
}

engine::Sequence LevelGenerator::FillSlotsAnimation() {
  setMusicVolume(0.2f);
  setActive(continueBtn, false);
  setActive(duplicateBtn, false);
  setActive(moneyBoard, false);
  // Widened before multiplying so that the caption cannot overflow; it shows the triple that
  // duplicateDiamonds computes before clamping.
  setText(lastAmountDuplicatedText, std::to_string(static_cast<int64_t>(lastAmount) * 3));
  setText(lastAmountText, std::to_string(lastAmount));
  // Shows the slots earned by earlier wins at once, so the loop further down animates only the new
  // one.
  for (int i = 0; i < unlockedSlotsValue; ++i)
    if (engine::Image* slot = slotImage(static_cast<size_t>(i))) slot->picture = spriteUnlocked;

  // Counts 0, 1 and 2 take the other branch and become 1, 2 and 3. The next win finds 3, opens the
  // chest and starts again at 0 without filling a slot.
  if (unlockedSlotsValue > 2) {
    if (chestIcon) pop(*chestIcon);
    showChest(openChest);
    for (const auto& slot : imageUnlockSlots)
      if (slot) slot->picture = spriteLocked;
    unlockedSlotsValue = 0;
    // Saved before the wait, so that quitting during it does not open the chest a second time.
    world().prefs().setInt("SLOTS", unlockedSlotsValue);
    setActive(chestRewardPanel, true);
    co_await engine::wait(0.5);
  } else {
    showChest(closedChest);
    ++unlockedSlotsValue;
    world().prefs().setInt("SLOTS", unlockedSlotsValue);  // before any wait: quitting now keeps the count
    for (int i = 0; i < unlockedSlotsValue; ++i) {
      engine::Ref<engine::Image> slot = slotImage(static_cast<size_t>(i));  // it may go during the wait
      if (!slot) continue;
      // Slots painted above are passed over without a pop or a wait: when the count goes from 1 to
      // 2, only index 1 is animated.
      if (slot->picture != spriteUnlocked) {
        pop(slot->object());
        co_await engine::wait(0.4);
      }
      // Tested again because the image may have been destroyed during the wait above.
      if (slot) slot->picture = spriteUnlocked;
    }
    if (Audio) Audio->play();
    co_await engine::wait(0.5);
  }

  // Reveal the triple control, then the continue control.
  auto& tweens = world().system<engine::Tweens>();
  // The full sizes must be read before the buttons are shrunk to zero, as they are what the tweens
  // grow back to. The zero vector for a missing button is never used.
  const Vec3 duplicateScale = duplicateBtn ? duplicateBtn->localScale() : Vec3();
  const Vec3 continueScale = continueBtn ? continueBtn->localScale() : Vec3();
  if (duplicateBtn) duplicateBtn->setLocalScale(Vec3());
  if (continueBtn) continueBtn->setLocalScale(Vec3());
  if (duplicateBtn) {
    duplicateBtn->setActive(true);
    tweens.scale(*duplicateBtn, Vec3(duplicateScale.x, duplicateScale.y, 0), 0.1f);
  }
  // Holds the continue button back, so the offer to triple the reward stands alone for a moment.
  co_await engine::wait(1.2);
  if (continueBtn) {
    continueBtn->setActive(true);
    tweens.scale(*continueBtn, Vec3(continueScale.x, continueScale.y, 0), 0.1f);
  }
}

engine::Sequence LevelGenerator::generateDiamond() {
  for (int i = 0; i < 10; ++i) {
    if (!diamond || !center || !overAll) {  // checked every pass: the scene objects may go between them
      world().log().write("LevelGenerator: no reward diamonds: needs diamond, center and overAll");
      co_return;
    }
    if (SceneObject* second = object().child(1)) second->setActive(true);
    SceneObject* clone = world().clone(*diamond.get(), center->object().position(), diamond->rotation());
    // Remembered so that Play can destroy the diamonds that are still there when the next run
    // starts.
    coins.emplace_back(clone);
    auto* flight = clone->get<GoToPointAutomaticCustom>();
    if (flight) {
      // Controller and target must be in place before move below, which reads both while building
      // its flight plan.
      flight->levelController = this;
      // A template cannot name a live object: the diamonds fly to the money board unless it names a target.
      if (!flight->objToGo) flight->objToGo = moneyBoard;
    } else world().log().write("LevelGenerator: the diamond template has no GoToPointAutomaticCustom");
    clone->setParent(overAll.get());
    // The two offsets are drawn separately, so the starting points fill a square around the
    // centre, not a circle: a radius of 80 gives up to 80 units each way on both axes.
    const float dx = world().random().range(-radius, radius);
    const float dy = world().random().range(-radius, radius);
    clone->translate(Vec3(dx, dy, 0));
    clone->setActive(true);
    if (flight) flight->move();
    // Gives control back after each diamond, so the ten are not all created in one go.
    co_await engine::wait(0);
  }
}

}  // namespace game
