#pragma once

#include <string>

class Button;
class GameObject;
class MenuController;
class MenuTheme;
class SceneTransition;
class ShopManager;
class Toggle;

/// Home's panels, one builder each (`home_<panel>.cpp`), in the order `BuildHome` lists them.
namespace content {

/// The panels' places in the menu's panel list, which `MenuController::ChangePanel` takes.
namespace home_panel {
inline constexpr int kHub = 0;
inline constexpr int kSongs = 1;
inline constexpr int kShop = 2;
inline constexpr int kSettings = 3;
}  // namespace home_panel

/// Builds Home again, to list a song added, re-timed or removed, open on the panel that is open
/// now (the player stays where the tap was).
void RebuildHome();

/// A full-screen panel under Home's screen, with its heading.
GameObject* Panel(GameObject* screen, const std::string& name, const std::string& heading);
/// A panel's Back button, to the hub; each panel adds it last.
Button* BackButton(GameObject* panel, MenuController* menu);

/// The hub: the catalogue's games a page of cards at a time, and the buttons to the other
/// panels. Points the menu at the first game and lists the cards' buttons in `theme`.
GameObject* BuildHubPanel(GameObject* screen, MenuController* menu, MenuTheme* theme);
/// A row per song, and one for a random song, each with Play and Hard.
GameObject* BuildSongsPanel(GameObject* screen, MenuController* menu);
/// Adverts away for good, and packs of coins.
GameObject* BuildShopPanel(GameObject* screen, MenuController* menu, ShopManager* shop);

struct SettingsPanel {
    GameObject* panel = nullptr;
    /// The song mode switch, which the menu sets from the save.
    Toggle* songMode = nullptr;
};
/// A card a setting, top to bottom: the song mode switch, the sound-effect volume, the
/// graphics, the sync.
SettingsPanel BuildSettingsPanel(GameObject* screen, MenuController* menu);
/// Draws the song mode switch's two pictures, kept for the run (see `PrepareHomePictures`).
void PrepareSwitchPictures();

/// The loading panel over everything while a game scene loads, with the loading game's how-to
/// line as its tip; starts hidden.
SceneTransition* BuildLoadingPanel(GameObject* screen, MenuController* menu);

}  // namespace content
