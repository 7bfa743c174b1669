#pragma once

#include <map>
#include <string>

class Engine;

/// The authored game as the program sees it.
namespace content {

/// Registers every scene of the game and the demos with the scene manager.
void RegisterScenes();
/// The scene the program starts with when no `--scene` is given.
std::string FirstScene();
/// Lets a bot play (`--autoplay`): it starts games from the menus and plays them.
void StartAutoplay(Engine& engine);
/// Adds the run report's game values (score, highScore, highScoreHard, gamesOver,
/// adsCounter) and any extras the content keeps.
void FillReport(std::map<std::string, double>& values);

}  // namespace content
