#pragma once
// The mode's blackboard: the preference keys through which its components
// talk. A component writes a key; the others read it in their next physics
// step. None of them holds a reference to another.
namespace game::spawner::keys {

inline constexpr const char* DataSetted = "DataSetted";    // int: 1 once the first run set the saved keys
inline constexpr const char* IsStart = "IsStart";          // int: 1 while the runner walks
inline constexpr const char* levelId = "levelId";          // int: level number = build index of its scene
inline constexpr const char* Score = "Score";              // int: total over all levels
inline constexpr const char* Direction = "Direction";      // int: 0 along +z, anything else along -x
inline constexpr const char* Deads = "Deads";              // int: deaths in this game
inline constexpr const char* Dead = "Dead";                // int: 1 when the game is lost and not yet shown
inline constexpr const char* gamesPlayed = "gamesPlayed";  // int: games finished, won or lost
inline constexpr const char* SpawnOn = "SpawnOn";          // int: 1 while building is allowed
inline constexpr const char* AddPlatNum = "AddPlatNum";  // float: how far the runner passes a platform before it drops
inline constexpr const char* Speed = "Speed";            // float: walking speed, units per second
inline constexpr const char* xScore = "xScore";          // int: multiplier of the finish zone reached
inline constexpr const char* LevelComplete = "LevelComplete";      // int: 1 when the level is won and not yet shown
inline constexpr const char* Helper = "Helper";                    // int: 1 while the build hint shows
inline constexpr const char* PlatformsNumber = "PlatformsNumber";  // int: platforms left to build
inline constexpr const char* spawnerTime = "spawnerTime";          // int: physics steps between platforms, less 2
inline constexpr const char* PlayerX = "PlayerX";                  // float: runner's world x
inline constexpr const char* PlayerZ = "PlayerZ";                  // float: runner's world z

}  // namespace game::spawner::keys
