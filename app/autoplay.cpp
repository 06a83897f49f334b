#include "app/autoplay.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <limits>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "app/game_setup.h"
#include "app/play_view.h"
#include "app/prefs_file.h"
#include "app/services_setup.h"
#include "app/window_setup.h"
#include "app/window_tap.h"
#include "app/world_setup.h"
#include "engine/core/world.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/capsule_collider.h"
#include "engine/physics/rigidbody.h"
#include "engine/services/analytics.h"
#include "engine/services/simulated_ads.h"
#include "engine/tween/tweens.h"
#include "engine/ui/button.h"
#include "engine/ui/interface.h"
#include "engine/ui/rect_transform.h"
#include "game/common/Hideable.h"
#include "game/common/tags.h"
#include "game/economy/Chest.h"
#include "game/economy/ChestRewardController.h"
#include "game/economy/PowerUpButton.h"
#include "game/economy/Store.h"
#include "game/economy/StoreButton.h"
#include "game/level/GoToPointAutomatic.h"
#include "game/level/LevelGenerator.h"
#include "game/runner/Player.h"

namespace app {

namespace {

using engine::Vec2;
using engine::Vec3;

constexpr double kRunTimeout = 240;  // game seconds before a run counts as stuck
constexpr float kClearance = 0.35f;  // how far above an obstacle the bot likes to pass
constexpr float kReaction = 0.3f;    // seconds it allows for the jet to get going
constexpr float kBand = 0.3f;        // keeps holding this far above what it needs, so it does not flutter

// The height the bot wants to be above a box by the time it gets there.
float surfaceOf(const Box& b) { return b.ground ? b.max.y - 0.05f : b.max.y + kClearance; }

// What the pilot reads of the runner, once a frame.
struct RunnerView {
  RunnerView(const engine::World& world, const game::Player& player) {
    const engine::SceneObject& runner = player.object();
    const auto* capsule = runner.get<engine::CapsuleCollider>();
    half = capsule ? capsule->height() * 0.5f * runner.lossyScale().y : 0.5f;
    radius = runnerRadius(runner);
    p = runner.position();
    speed = game::Player::runSpeed;
    climb = std::max(player.jumpForce * world.time().fixedDeltaTime, 0.1f);
  }
  Vec3 p;            // where it is
  float half = 0;    // half the capsule's height
  float radius = 0;  // the capsule's radius
  float speed = 0;   // along the run, per second
  float climb = 0;   // height a step of the jet gains at least
};

// Decides, from what lies ahead, whether the finger should be on the screen.
class Pilot {
 public:
  // solids: what solidsOnLine saw of the course when the run started, in the
  // order of where they begin along the run (min.z), and the highest surface
  // among them; passages: where the moving pieces will be.
  bool hold(engine::World& world, const game::Player& player, const RunnerView& view, std::span<const Box> solids,
            float highest, const std::vector<Box>& passages) {
    const engine::SceneObject& runner = player.object();
    const float half = view.half, radius = view.radius, speed = view.speed, climb = view.climb;
    const Vec3 p = view.p;
    const float bottom = p.y - half, top = p.y + half;

    float need = -std::numeric_limits<float>::max();
    float ceiling = std::numeric_limits<float>::max();
    bool supported = false;
    const Box* nextGround = nullptr;
    const auto look = [&](const Box& b) {
      if (b.max.z < p.z - radius) return;  // passed
      const bool under = b.min.z <= p.z + radius;
      if (b.ground) {
        if (under && b.max.y <= bottom + 0.3f) supported = true;
        if (!under && (!nextGround || b.min.z < nextGround->min.z)) nextGround = &b;
      }
      const float surface = surfaceOf(b);
      const float ahead = b.min.z - (p.z + radius);
      const float lead = speed * (std::max(surface - bottom, 0.0f) / climb + kReaction);
      if (ahead > lead) return;
      // A bar high enough to pass under while running on the ground is a ceiling.
      if (!b.ground && onGroundSeen_ && b.min.y - groundLevel_ > (top - bottom) + 0.3f && bottom < b.min.y) {
        if (under) ceiling = std::min(ceiling, b.min.y - 0.15f);
        return;
      }
      need = std::max(need, surface);
    };
    // Past the first solid that begins ahead, beyond the lead even the highest
    // surface would need, none of the rest (beginning no nearer) counts: not
    // as support, not as what to clear, and not as the next ground once that
    // has been found.
    const float farthest = speed * (std::max(highest - bottom, 0.0f) / climb + kReaction);
    for (const Box& b : solids) {
      const float ahead = b.min.z - (p.z + radius);
      if (speed >= 0 && nextGround && ahead > 0 && ahead > farthest) break;
      look(b);
    }
    for (const Box& b : passages) look(b);
    if (supported) {
      onGroundSeen_ = true;
      groundLevel_ = bottom;
    }
    // Over a gap, keep level with the ground that comes next.
    if (!supported && nextGround) need = std::max(need, nextGround->max.y + 0.1f);

    // A press is read at the next frame, after that frame's physics steps: in a
    // fall, judge the bottom where it will be by then.
    const auto* body = runner.get<engine::Rigidbody>();
    const float fall = body ? std::min(body->velocity().y, 0.0f) : 0.0f;
    const float soon = bottom + fall * (world.time().deltaTime + world.time().fixedDeltaTime);
    const float threshold = holding_ ? need + kBand : need;
    holding_ = soon < threshold && top < ceiling;
    return holding_;
  }

  // Whether hold() would pass over every obstacle (not ground) that starts no
  // nearer than nearZ and rises no higher than topY: too far ahead for its height.
  static bool outOfReach(const RunnerView& v, float nearZ, float topY) {
    const float lead = v.speed * (std::max(topY + kClearance - (v.p.y - v.half), 0.0f) / v.climb + kReaction);
    return v.speed > 0 && nearZ - (v.p.z + v.radius) > lead;
  }

 private:
  bool holding_ = false;
  bool onGroundSeen_ = false;
  float groundLevel_ = 0;  // the runner's bottom when it last stood on ground
};

// The bot's hands during one run: what it saw of the course when the run
// started, and the pilot that reads it. The headless bot and the window
// finger both steer with it.
class Steering {
 public:
  Steering(engine::World& world, const game::Player& player)
      : solids_(solidsOnLine(world, player.object().position().x, runnerRadius(player.object()))),
        movers_(solidMovers(world)),
        behind_(movers_.size(), std::numeric_limits<float>::infinity()) {
    for (const Mover& m : movers_) reach_.push_back(reachOf(m, boundsAt(m, world.time().time)));
    std::stable_sort(solids_.begin(), solids_.end(), [](const Box& a, const Box& b) { return a.min.z < b.min.z; });
    float reach = -std::numeric_limits<float>::infinity();
    for (const Box& b : solids_) {
      highest_ = std::max(highest_, surfaceOf(b));
      reach = std::isnan(b.max.z) ? std::numeric_limits<float>::infinity() : std::max(reach, b.max.z);
      endsBy_.push_back(reach);
    }
  }

  // Whether the finger should be on the screen this frame.
  bool hold(engine::World& world, const game::Player& player) {
    if (world.time().timeScale <= 0) return false;
    const RunnerView view(world, player);
    passages_.clear();
    foresee(world, view, passages_);
    // The boxes before the first that ends no nearer than the runner's back are all behind it.
    const float back = view.p.z - view.radius;
    const auto behind = std::lower_bound(endsBy_.begin(), endsBy_.end(), back) - endsBy_.begin();
    return pilot_.hold(world, player, view, std::span<const Box>(solids_).subspan(size_t(behind)), highest_, passages_);
  }
  // After a continue the runner starts again from rest.
  void restart() { pilot_ = Pilot(); }

 private:
  // Each moving piece ahead is seen wherever it will be while the runner passes it.
  void foresee(const engine::World& world, const RunnerView& view, std::vector<Box>& seen) {
    constexpr double kMargin = 0.15;  // seconds before and after the passage
    constexpr int kSamples = 8;
    const Vec3 p = view.p;
    const float r = view.radius;
    const float speed = std::max(view.speed, 0.1f);
    const double now = world.time().time;
    for (size_t k = 0; k < movers_.size(); ++k) {
      const Mover& m = movers_[k];
      if (p.z - r > behind_[k]) continue;  // wherever it goes, it stays behind
      if (const Box& all = reach_[k]; !all.ground && Pilot::outOfReach(view, all.min.z, all.max.y))
        continue;  // as below, without working out where it is now
      const Box b = boundsAt(m, now);
      if (b.max.z < p.z - r) {  // passed, or gone
        behind_[k] = reachOf(m, b).max.z;
        continue;
      }
      if (const Box all = reachOf(m, b); !b.ground && Pilot::outOfReach(view, all.min.z, all.max.y)) continue;
      const double arrive = now + std::max(b.min.z - (p.z + r), 0.0f) / speed - kMargin;
      const double leave = now + std::max(b.max.z - (p.z - r), 0.0f) / speed + kMargin;
      Box passage = boundsAt(m, arrive);
      for (int i = 1; i <= kSamples; ++i)
        passage = merged(passage, boundsAt(m, arrive + (leave - arrive) * i / kSamples));
      if (onLine(passage, p.x, r)) seen.push_back(passage);
    }
  }

  std::vector<Box> solids_;                             // what stands still, so one look serves the whole run; by min.z
  std::vector<float> endsBy_;                           // for each of solids_, the farthest max.z up to it
  float highest_ = -std::numeric_limits<float>::max();  // the highest surface of solids_
  std::vector<Mover> movers_;
  std::vector<float> behind_;  // for each mover, once passed: the farthest z it can take its box to
  std::vector<Box> reach_;     // for each mover, every place it can take its box to, as the run started
  std::vector<Box> passages_;  // this frame: where the movers will be
  Pilot pilot_;
};

// ", chests 12+200+5": what a level's wallet took or paid, one amount at a time; nothing when empty.
std::string amounts(const char* what, const std::vector<int>& each) {
  std::string text;
  for (const int amount : each) text += (text.empty() ? std::string(", ") + what + " " : "+") + std::to_string(amount);
  return text;
}

// The reward diamonds of the last level have all flown to the balance.
bool diamondsLanded(const game::LevelGenerator& level) {
  return std::none_of(level.coins.begin(), level.coins.end(), [](const auto& c) { return bool(c); });
}

// The panel a control opens or closes: the nearest object above a component
// of that kind that carries a Hideable.
template <class T>
engine::SceneObject* panelOf(engine::World& world) {
  const std::vector<T*> parts = world.findAll<T>();
  for (engine::SceneObject* o = parts.empty() ? nullptr : &parts.front()->object(); o; o = o->parent())
    if (o->get<game::Hideable>()) return o;
  return nullptr;
}

// The active button whose click shows (or hides) that panel.
engine::Button* buttonThat(engine::World& world, const char* operation, const engine::SceneObject* panel) {
  engine::Button* found = nullptr;
  world.visitActiveUntil([&](engine::SceneObject& o) {
    auto* b = o.get<engine::Button>();
    if (!b) return false;
    for (const auto& binding : b->onClick.bindings)
      if (binding.operation == operation && binding.target && &binding.target->object() == panel) found = b;
    return found != nullptr;
  });
  return found;
}

// A chest of the room's current prize machine that has not been opened yet.
game::Chest* closedChest(const game::ChestRewardController& room) {
  if (!room.grid) return nullptr;
  for (const auto& child : room.grid->children()) {
    auto* chest = child->get<game::Chest>();
    const engine::SceneObject* opened = child->childCount() > 1 ? child->children()[1].get() : nullptr;
    if (chest && opened && !opened->activeSelf()) return chest;
  }
  return nullptr;
}

// How one level went, from its first menu to the continue control.
struct Level {
  int counter = 0;
  std::string outcome;  // "won", "lost" (every attempt failed), "stuck" (no level-complete panel)
  int attempts = 0;     // runs started: the first, then one per retry
  int continues = 0;
  int plate = 0;         // the farthest score plate passed
  int reward = 0;        // paid by the continue control, or the triple video
  bool tripled = false;  // the reward came through the triple video
  int balance = 0;
  std::vector<int> prizes;  // the chests opened before the continue, in order
  std::vector<int> bought;  // the prices paid after it, in order
  double seconds = 0;       // game time from the first menu to the next level
};

// What must come back to the same value at the start of every level: live
// objects outside the course, tweens and sequences. The course, colour
// switches included, is laid anew each time.
struct Census {
  size_t objects = 0, tweens = 0, sequences = 0;
  bool operator==(const Census&) const = default;
};

class Bot {
 public:
  Bot(engine::World& world, double dt, engine::SimulatedAds& ads, const engine::RecordingAnalytics& analytics)
      : world_(world), dt_(dt), ads_(ads), analytics_(analytics) {}

  // Plays the current level until it is won and continued, or every attempt failed.
  Level play(game::Player& player, game::LevelGenerator& level) {
    Level result;
    result.counter = level.CurrentLevel;
    const double start = world_.time().time;
    std::string outcome;
    while (result.attempts < kMaxAttempts) {
      waitForDiamonds(level);
      atLevelStart(level);
      if (!tap(buttonFor(world_, "Play", player.menuPanel.get()))) return finish(result, "no play control", start);
      ++result.attempts;
      outcome = run(player, result);
      if (outcome == "end") break;
      if (!tap(buttonFor(world_, "ResetLevel", player.gameOverPanel.get())))
        return finish(result, "no retry control", start);
    }
    if (outcome != "end") return finish(result, "lost", start);
    if (!waitFor([&] { return level.continueBtn && level.continueBtn->activeInHierarchy(); }, kEndTimeout))
      return finish(result, "stuck", start);
    pause(0.3);  // the control grows into view
    result.plate = level.lastAmount;
    checkSlots(level);
    openChests(level, result.prizes);
    const int before = game::Store::m_diamondsAmount;
    const int counter = level.CurrentLevel;
    // Every third win it watches the video that triples the reward; when no
    // video comes, it takes the plain continue.
    if (won_ % kTripleEvery == kTripleEvery - 1 && tap(buttonFor(world_, kWatch, player.levelCompletedPanel.get())) &&
        watchVideo())
      result.tripled = waitFor([&] { return level.CurrentLevel == counter + 1; }, 2);
    if (!result.tripled) {
      if (!tap(buttonFor(world_, "NextLevel", player.levelCompletedPanel.get())))
        return finish(result, "no continue control", start);
      sitThroughInterstitial();
    }
    result.reward = game::Store::m_diamondsAmount - before;
    if (result.tripled) ++triples_;
    check(result.reward == (result.tripled ? 3 : 1) * result.plate,
          "the reward paid is the plate reached, tripled after the video");
    checkAdPayouts();
    ++won_;
    paid_ += result.reward;
    check(level.lastAmount == 0, "the reward is cleared once paid");
    check(world_.prefs().getInt("LEVEL") == startCounter_ + won_, "\"LEVEL\" counts the levels won");
    buyItem(result.bought);
    buyUpgrade(result.bought);
    checkSpending();
    return finish(result, "won", start);
  }

  void begin(const game::LevelGenerator& level) {
    startCounter_ = level.CurrentLevel;
    startMoney_ = world_.prefs().getInt("GAMEMONEY");
    startSlots_ = world_.prefs().getInt("SLOTS");
  }
  bool invariantsHeld() const { return broken_.empty(); }
  const std::vector<std::string>& broken() const { return broken_; }
  int won() const { return won_; }
  long long paid() const { return paid_; }
  long long prizes() const { return prizes_; }
  long long spent() const { return spent_; }
  int chestRooms() const { return chestRooms_; }
  int videos() const { return videos_; }
  int interstitials() const { return interstitials_; }
  int continuesPaid() const { return events("AdRewardedContinueGame"); }
  int triplesPaid() const { return events("AdRewardedDuplicateCoins"); }

 private:
  static constexpr int kMaxAttempts = 5;
  static constexpr int kTripleEvery = 3;
  static constexpr const char* kWatch = "UserChoseToWatchAd";  // what a video control runs
  static constexpr double kEndTimeout = 30;  // game seconds from the end detector to the continue control

  // One run from the play control: "end" once the end detector is passed,
  // else "failed" or "timeout". Takes the continue once per run.
  std::string run(game::Player& player, Level& result) {
    const double start = world_.time().time;
    Steering steering(world_, player);
    bool continued = false;
    while (world_.time().time - start < kRunTimeout) {
      if (player.endDetected) {
        world_.input().setPointer({false, screenCentre()});
        return "end";
      }
      if (!player.isPlaying) {
        if (continued || !continueRun(player)) {
          waitFor([&] { return player.gameOverPanel && player.gameOverPanel->activeInHierarchy(); }, 5);
          return "failed";
        }
        continued = true;
        ++result.continues;
        ++continues_;
        steering.restart();
        continue;
      }
      world_.input().setPointer({steering.hold(world_, player), screenCentre()});
      world_.frame(dt_);
    }
    return "timeout";
  }

  Level& finish(Level& result, const char* outcome, double start) {
    result.outcome = outcome;
    result.seconds = world_.time().time - start;
    result.balance = game::Store::m_diamondsAmount;
    return result;
  }

  // A person watches the reward diamonds land, and takes a moment at the menu.
  void waitForDiamonds(const game::LevelGenerator& level) {
    waitFor([&] { return diamondsLanded(level); }, 5);
    pause(0.5);
  }

  // The census at this level's start must match the first one.
  bool atLevelStart(const game::LevelGenerator& level) {
    Census now;
    const engine::SceneObject* course = level.levelsParent.get();
    for (const auto& root : world_.roots())
      if (root.get() != course) now.objects += 1 + descendants(*root);
    // The course's moving pieces run tweens and sequences of their own, which go with it.
    now.tweens = world_.system<engine::Tweens>().activeCount();
    now.sequences = world_.sequenceCount();
    if (course) {
      now.tweens -= world_.system<engine::Tweens>().activeCountUnder(*course);
      now.sequences -= sequencesUnder(*course);
    }
    if (!baseline_) baseline_ = now;
    return check(now == *baseline_,
                 "objects " + std::to_string(now.objects) + ", tweens " + std::to_string(now.tweens) + ", sequences " +
                     std::to_string(now.sequences) + " at a level start, " + std::to_string(baseline_->objects) + ", " +
                     std::to_string(baseline_->tweens) + ", " + std::to_string(baseline_->sequences) + " at the first");
  }

  size_t sequencesUnder(const engine::SceneObject& o) const {
    size_t n = 0;
    for (const auto& c : o.components()) n += static_cast<size_t>(world_.runningSequences(*c, nullptr));
    for (const auto& child : o.children()) n += sequencesUnder(*child);
    return n;
  }

  static size_t descendants(const engine::SceneObject& o) {
    size_t n = 0;
    for (const auto& c : o.children()) n += 1 + descendants(*c);
    return n;
  }

  // The slot bar fills one slot per win and the fourth win opens the chest room.
  void checkSlots(const game::LevelGenerator& level) {
    const int wins = won_ + 1;
    const int expected = (startSlots_ + wins) % 4;
    check(world_.prefs().getInt("SLOTS") == expected && level.unlockedSlotsValue == expected,
          "\"SLOTS\" follows 0-1-2-3-0 (" + std::to_string(world_.prefs().getInt("SLOTS")) + " after win " +
              std::to_string(wins) + ")");
    const bool open = level.chestRewardPanel && level.chestRewardPanel->activeSelf();
    check(open == (expected == 0), "the chest room opens on every fourth win, and only then");
    chestRooms_ += open;
  }

  // Opens a chest with every key, then declines more keys.
  void openChests(const game::LevelGenerator& level, std::vector<int>& prizes) {
    if (!level.chestRewardPanel || !level.chestRewardPanel->activeSelf()) return;
    const auto* room = level.chestRewardPanel->get<game::ChestRewardController>();
    if (!check(room != nullptr, "the chest room has its controller")) return;
    pause(0.3);  // the chests draw their prizes on their first frame
    while (room->keys > 0) {
      game::Chest* chest = closedChest(*room);
      const int before = game::Store::m_diamondsAmount;
      const int prize = chest ? chest->m_reward : 0;
      if (!check(chest && tap(chest->object().get<engine::Button>()), "a closed chest can be opened")) break;
      check(prize >= 1 && (prize <= 74 || prize == 200), "a chest's prize is 1 to 74 or 200");
      check(game::Store::m_diamondsAmount == before + prize, "an opened chest pays its prize at once");
      prizes_ += prize;
      prizes.push_back(prize);
      pause(0.2);
    }
    check(tap(buttonFor(world_, "closePanel", level.chestRewardPanel.get())), "the chest room can be declined");
    // The room's diamonds fly to the wallet and remove themselves before the next level starts.
    // Until the last of those found is gone, there is no need to look through the scene again.
    std::vector<engine::Ref<game::GoToPointAutomatic>> flying;
    waitFor(
        [&] {
          std::erase_if(flying, [](const auto& f) { return !f || f->object().markedForDestruction(); });
          if (flying.empty())
            for (game::GoToPointAutomatic* f : world_.findAll<game::GoToPointAutomatic>()) flying.emplace_back(f);
          return flying.empty();
        },
        5);
  }

  // Opens a panel from the menu, runs what the bot does there, and goes back.
  template <class F>
  void visit(engine::SceneObject* panel, F&& inside) {
    if (!check(panel && tap(buttonThat(world_, "Show", panel)), "the menu opens the " + (panel ? panel->name : "shop")))
      return;
    inside();
    check(tap(buttonThat(world_, "Hide", panel)), "the " + panel->name + " closes again");
  }

  // The cheapest locked item the balance pays for (all cost the same: the first), bought and worn.
  void buyItem(std::vector<int>& bought) {
    if (game::Store::m_diamondsAmount < 500) return;
    visit(panelOf<game::StoreButton>(world_), [&] {
      for (game::StoreButton* item : world_.findAll<game::StoreButton>()) {
        if (item->purchased != 0 || !item->object().activeInHierarchy()) continue;
        const int before = game::Store::m_diamondsAmount;
        if (!check(tap(item->object().getInChild<engine::Button>(1)), "a locked item can be tapped")) return;
        check(game::Store::m_diamondsAmount == before - 500 && item->purchased == 1,
              "an item costs 500 and is owned once bought");
        const bool hat = item->Type == game::StoreButton::TypeOfItem::Hat;
        check((hat ? game::Player::M_HAT : game::Player::M_COLOR) == item->itemNumber, "a bought item is worn at once");
        spent_ += 500;
        bought.push_back(500);
        return;
      }
    });
  }

  // The cheapest upgrade the balance pays for, bought once.
  void buyUpgrade(std::vector<int>& bought) {
    visit(panelOf<game::PowerUpButton>(world_), [&] {
      game::PowerUpButton* cheapest = nullptr;
      for (game::PowerUpButton* b : world_.findAll<game::PowerUpButton>())
        if (b->object().activeInHierarchy() && b->price <= game::Store::m_diamondsAmount &&
            (!cheapest || b->price < cheapest->price))
          cheapest = b;
      if (!cheapest) return;
      const int before = game::Store::m_diamondsAmount, price = cheapest->price, count = cheapest->purchases;
      if (!check(tap(cheapest->object().get<engine::Button>()), "an upgrade can be tapped")) return;
      pause(cheapest->animSpeed * 2 + 0.1);  // the purchase, one frame on, and its squeeze
      check(cheapest->purchases == count + 1 && game::Store::m_diamondsAmount == before - price,
            "an upgrade costs its shown price and counts one level");
      spent_ += price;
      bought.push_back(price);
    });
  }

  // What the wallet and the saved keys must say after the level's spending.
  void checkSpending() {
    engine::Prefs& prefs = world_.prefs();
    check(prefs.getInt("GAMEMONEY") == startMoney_ + paid_ + prizes_ - spent_,
          "\"GAMEMONEY\" is the rewards paid plus the chest prizes less the purchases");
    bool hatOwned = false, colorOwned = false;
    for (const game::StoreButton* item : world_.findAll<game::StoreButton>()) {
      const int value = prefs.getInt(item->keyWord);
      int& seen = itemKeys_[item->keyWord];
      check((value == 0 || value == 1) && value >= seen, "each item key is 0 or 1 and only goes up");
      seen = value;
      const bool hat = item->Type == game::StoreButton::TypeOfItem::Hat;
      const bool owned = value == 1 || item->itemNumber == 0;  // item 0 is owned before its first showing saves it
      if (owned && item->itemNumber == prefs.getInt(hat ? "playerhat" : "playercolor"))
        (hat ? hatOwned : colorOwned) = true;
    }
    check(hatOwned && colorOwned, "\"playerhat\" and \"playercolor\" are owned items");
    for (const game::PowerUpButton* b : world_.findAll<game::PowerUpButton>()) {
      const int count = prefs.getInt(b->KeyWordSkill), price = prefs.getInt(b->KeyWordPrice);
      // P is the scene's price until the first purchase, then what the saved price says it was.
      const auto known =
          upgrades_.try_emplace(b->KeyWordSkill, Upgrade{count, count == 0 ? b->price : price - 75 * count}).first;
      check(count >= 0 && count <= 6 && count >= known->second.count, "each upgrade count is 0 to 6 and only goes up");
      check(count == 0 || price == known->second.firstPrice + 75 * count, "each upgrade's price follows P, P+75, ...");
      known->second.count = count;
    }
  }

  bool check(bool ok, const std::string& what) {
    if (!ok && std::find(broken_.begin(), broken_.end(), what) == broken_.end()) {
      std::printf("  INVARIANT BROKEN: %s\n", what.c_str());
      broken_.push_back(what);
    }
    return ok;
  }

  // Waits for the game-over panel and taps its continue control.
  bool continueRun(game::Player& player) {
    world_.input().setPointer({false, screenCentre()});
    if (!waitFor([&] { return player.gameOverPanel && player.gameOverPanel->activeInHierarchy(); }, 5)) return false;
    if (!tap(buttonFor(world_, kWatch, player.gameOverPanel.get())) || !watchVideo()) return false;
    return waitFor([&] { return player.isPlaying; }, 2);  // the reward comes half a second after the video
  }

  // Sits through the rewarded video that a tap asked for: it opens at the
  // next frame and closes by itself once it has paid. False when none came.
  bool watchVideo() {
    if (!waitFor([&] { return ads_.fullScreenUp(); }, 0.2)) return false;
    ++videos_;
    const bool closed = waitFor([&] { return !ads_.fullScreenUp(); }, ads_.settings().rewardedSeconds + 1);
    return check(closed, "a rewarded video closes by itself once it has paid");
  }

  // After the continue control an interstitial may come; a person waits for
  // its close control and presses it.
  void sitThroughInterstitial() {
    if (!waitFor([&] { return ads_.fullScreenUp(); }, 0.1)) return;
    ++interstitials_;
    check(world_.time().timeScale == 0, "game time stands still under an interstitial");
    waitFor([&] { return ads_.closable(); }, ads_.settings().interstitialSeconds + 1);
    check(tap(buttonFor(world_, "CloseAd", nullptr)), "the interstitial's close control can be pressed");
    check(!ads_.fullScreenUp() && world_.time().timeScale == 1, "game time runs again once the interstitial is closed");
  }

  int events(const std::string& name) const {
    return static_cast<int>(std::count_if(analytics_.events().begin(), analytics_.events().end(),
                                          [&](const auto& e) { return e.name == name; }));
  }

  // Every rewarded video paid exactly once: a continue or a tripled reward.
  void checkAdPayouts() {
    check(continuesPaid() == continues_, "each continue was paid by one video, and each video paid once");
    check(triplesPaid() == triples_, "each tripled reward was paid by one video, and each video paid once");
    check(continuesPaid() + triplesPaid() == videos_, "every rewarded video watched paid exactly once");
  }

  template <class F>
  bool waitFor(F&& done, double seconds) {
    const double until = world_.time().realtime + seconds;
    while (!done()) {
      if (world_.time().realtime >= until) return false;
      world_.frame(dt_);
    }
    return true;
  }

  Vec2 screenCentre() const { return world_.input().screenSize() * 0.5f; }

  void pause(double seconds) {
    waitFor([] { return false; }, seconds);
  }

  bool tap(engine::Button* button) {
    if (!button) return false;
    const auto* rect = button->object().get<engine::RectTransform>();
    if (!rect) return false;
    auto& ui = world_.system<engine::Interface>();
    ui.layout();
    const Vec2 point = rect->screenRect().center();
    if (ui.buttonAt(point) != button) return false;
    if (world_.input().pointerHeld()) {  // the finger comes off the screen before it taps
      world_.input().setPointer({false, point});
      world_.frame(dt_);
    }
    world_.input().setPointer({true, point});
    world_.frame(dt_);
    world_.input().setPointer({false, point});
    world_.frame(dt_);
    return true;
  }

  engine::World& world_;
  double dt_;
  engine::SimulatedAds& ads_;
  const engine::RecordingAnalytics& analytics_;
  int videos_ = 0, interstitials_ = 0, continues_ = 0, triples_ = 0;
  std::optional<Census> baseline_;
  std::vector<std::string> broken_;
  int startCounter_ = 0, startMoney_ = 0, startSlots_ = 0;
  int won_ = 0;
  long long paid_ = 0, prizes_ = 0, spent_ = 0;
  int chestRooms_ = 0;
  struct Upgrade {
    int count = 0;
    int firstPrice = 0;  // P of the price rule
  };
  std::map<std::string, int> itemKeys_;      // the last value seen of each item key
  std::map<std::string, Upgrade> upgrades_;  // by count key
};

// The bot in a window, one frame at a time: the pilot steers the runs, and
// between them the finger presses what a person would press, each a press
// on one frame and a release at the same place on the next.
class WindowFinger {
 public:
  WindowFinger(int levels, bool leaveLastContinue) : levels_(levels), leaveLastContinue_(leaveLastContinue) {}

  void operator()(engine::World& world) {
    auto* player = world.findFirst<game::Player>();
    auto* level = world.findFirst<game::LevelGenerator>();
    if (!player || !level) return;
    noteLevel(*player, *level);
    engine::Input& in = world.input();
    if (tap_.release(in)) return;
    if (player->isPlaying && !player->endDetected) {
      if (!steering_) steering_.emplace(world, *player);  // a new run, or one taken up again after a continue
      in.setPointer({steering_->hold(world, *player), in.screenSize() * 0.5f});
      return;
    }
    // Between runs the finger is off the screen and a real one may press too.
    steering_.reset();
    // A person takes a moment at each panel, and watches the diamonds land
    // (which stand still under an ad).
    if (!tap_.settled(float(world.time().unscaledDeltaTime), kSettle) || won_ >= levels_) return;
    const auto* ads = world.findSystem<engine::SimulatedAds>();
    const bool adUp = ads && ads->fullScreenUp();
    // After an ad a person waits to see what it paid: a reward comes half a second later.
    if (adUp) sinceAd_ = 0;
    else if ((sinceAd_ += world.time().unscaledDeltaTime) < kAfterAd) return;
    if (!adUp && !diamondsLanded(*level)) return;
    const char* op = adUp ? adControl(*ads) : nextControl(*player, *level);
    if (!op) return;
    const std::optional<Vec2> point = std::string(op) == "Open" ? chestPoint(*level) : controlPoint(world, op);
    if (!point) return;
    if (std::string(op) == "UserChoseToWatchAd") continued_ = true;
    if (std::string(op) == "Play" || std::string(op) == "ResetLevel") continued_ = false;
    tap_.press(in, *point);
  }

 private:
  static constexpr float kSettle = 0.5f, kAfterAd = 1.5f;  // seconds

  static bool shown(const engine::Ref<engine::SceneObject>& panel) { return panel && panel->activeInHierarchy(); }

  static std::optional<Vec2> controlPoint(engine::World& world, const char* op) {
    const auto points = controlPoints(world);
    const auto it = points.find(op);
    return it == points.end() ? std::nullopt : std::optional<Vec2>(it->second);
  }

  // A person opens a different chest with each key.
  static std::optional<Vec2> chestPoint(const game::LevelGenerator& level) {
    const auto* room = level.chestRewardPanel->get<game::ChestRewardController>();
    const game::Chest* chest = room ? closedChest(*room) : nullptr;
    const auto* rect = chest ? chest->object().get<engine::RectTransform>() : nullptr;
    return rect ? std::optional<Vec2>(rect->screenRect().center()) : std::nullopt;
  }

  // Over an ad: an interstitial is closed once it can be; a rewarded video
  // is watched to its end, when it closes by itself.
  static const char* adControl(const engine::SimulatedAds& ads) { return ads.rewardedUp() ? nullptr : "CloseAd"; }

  // The control to press at the panel that shows: the continue video once per
  // run after a failure, else a retry (also when no video came).
  const char* nextControl(const game::Player& player, const game::LevelGenerator& level) const {
    if (level.chestRewardPanel && level.chestRewardPanel->activeSelf()) {
      const auto* room = level.chestRewardPanel->get<game::ChestRewardController>();
      return room && room->keys > 0 ? "Open" : "closePanel";
    }
    if (shown(player.levelCompletedPanel)) return leaveLastContinue_ && won_ + 1 >= levels_ ? nullptr : "NextLevel";
    if (shown(player.gameOverPanel)) return continued_ ? "ResetLevel" : "UserChoseToWatchAd";
    if (shown(player.menuPanel)) return "Play";
    return nullptr;
  }

  // One line for every level won and continued, whoever pressed the continue.
  void noteLevel(const game::Player& player, const game::LevelGenerator& level) {
    if (shown(player.levelCompletedPanel)) balanceAtEnd_ = game::Store::m_diamondsAmount;
    if (counter_ && level.CurrentLevel == *counter_ + 1) {
      ++won_;
      std::printf("autoplay: level %d won and continued, reward %d, balance %d, next level %d\n", *counter_,
                  game::Store::m_diamondsAmount - balanceAtEnd_, game::Store::m_diamondsAmount, level.CurrentLevel);
      std::fflush(stdout);
    }
    counter_ = level.CurrentLevel;
  }

  int levels_;
  bool leaveLastContinue_;
  std::optional<Steering> steering_;
  std::optional<int> counter_;
  int won_ = 0;
  int balanceAtEnd_ = 0;
  bool continued_ = false;
  WindowTap tap_;
  float sinceAd_ = kAfterAd;
};

}  // namespace

int runAutoplay(const Options& o) {
  WorldSetup setup;
  setup.prefs = WorldSetup::fileAt(o.prefsPath);
  setup.seed = o.seed ? *o.seed : 1;
  setup.recordServices = true;
  engine::World world;
  if (!setup.apply(world)) return 2;
  GameServices services(world, {o.adsFail, o.remoteConfig});
  const unsigned long long seed = *setup.seed;
  if (o.startLevel >= 0) world.prefs().setInt("LEVEL", o.startLevel);
  // The main scene, with the game's saved progress as it stands.
  if (!loadNamedScene(world, "main")) return 2;
  services.settleFetches();
  world.frame(o.dt);
  auto* player = world.findFirst<game::Player>();
  auto* level = world.findFirst<game::LevelGenerator>();
  if (!player || !level) {
    std::fprintf(stderr, "autoplay: the main scene has no runner or no level controller\n");
    return 2;
  }
  Bot bot(world, o.dt, services.ads(), *setup.analytics());
  bot.begin(*level);
  const auto wallStart = std::chrono::steady_clock::now();
  const std::clock_t cpuStart = std::clock();
  const double gameStart = world.time().time;
  int played = 0;
  for (; played < o.levels; ++played) {
    const Level l = bot.play(*player, *level);
    std::printf("level %d seed %llu: %s, %d run%s, %d continue%s, plate %d, reward %d%s, balance %d%s%s, %.1f s\n",
                l.counter, seed, l.outcome.c_str(), l.attempts, l.attempts == 1 ? "" : "s", l.continues,
                l.continues == 1 ? "" : "s", l.plate, l.reward, l.tripled ? " (tripled)" : "", l.balance,
                amounts("chests", l.prizes).c_str(), amounts("bought", l.bought).c_str(), l.seconds);
    if (l.outcome != "won") {
      ++played;
      break;
    }
  }
  const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count();
  const double cpu = double(std::clock() - cpuStart) / CLOCKS_PER_SEC;  // on a busy machine, the fairer figure
  const double game = world.time().time - gameStart;
  std::printf(
      "autoplay: won %d of %d levels; LEVEL %d, GAMEMONEY %d (rewards paid %lld, chest prizes %lld, spent %lld), SLOTS "
      "%d, %d chest rooms\n",
      bot.won(), played, world.prefs().getInt("LEVEL"), world.prefs().getInt("GAMEMONEY"), bot.paid(), bot.prizes(),
      bot.spent(), world.prefs().getInt("SLOTS"), bot.chestRooms());
  std::printf(
      "autoplay: ads %s: %d rewarded videos watched, paying %d continues and %d tripled rewards; %d interstitials\n",
      o.adsFail ? "failing" : "working", bot.videos(), bot.continuesPaid(), bot.triplesPaid(), bot.interstitials());
  std::printf("autoplay: invariants %s\n", bot.invariantsHeld() ? "held" : "BROKEN");
  std::printf(
      "autoplay: %.1f game seconds in %.2f wall seconds, %.0f game seconds per second (%.2f CPU seconds, %.0f per CPU "
      "second)\n",
      game, wall, wall > 0 ? game / wall : 0.0, cpu, cpu > 0 ? game / cpu : 0.0);
  const bool saved = prefsSaved(world);
  return bot.won() == o.levels && bot.invariantsHeld() && saved ? 0 : 1;
}

std::function<void(engine::World&)> windowFinger(int levels, bool leaveLastContinue) {
  return WindowFinger(levels, leaveLastContinue);
}

}  // namespace app
