#pragma once

/// The scene builders, one file each. Every scene reads like an authored one: objects,
/// components, values, references.
namespace content {

/// GameData, the sound-effect player, the advert start-up and the screenshot key: every scene holds
/// them, so that any scene can be the first one; copies in later scenes remove themselves.
void BuildKeepers();

void BuildBasicMainMenu();
/// Home lists every game of the catalogue (`content/catalogue.h`); the games' own scenes
/// are built in their folders under content/games/.
void BuildHome();
/// Draws the pictures Home keeps for the whole run, so that the first visit does not draw them
/// in its frame; the game scenes' load work calls it on a loader thread.
void PrepareHomePictures();

}  // namespace content
