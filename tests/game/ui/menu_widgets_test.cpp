/*
 * Opens menu panels, flips toggles and switches adverts off, then checks the labels, pictures and
 * flags that result. Widgets that act on opening sit on an inactive panel first, so their fields
 * can be filled in before they run. Where a change has to survive the session, the test reads the
 * save file back as well as the flag in memory. The song mode tests cover two different switches:
 * one takes its value from the toggle and saves, the other just inverts the flag.
 */
#include <gtest/gtest.h>

#include <memory>
#include <set>

#include "engine/core/random.h"
#include "engine/platform/files.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "engine/ui/toggle.h"
#include "game/core/ad_manager.h"
#include "game/core/user_data.h"
#include "game/ui/game_over_texts.h"
#include "game/ui/menu_theme.h"
#include "game/ui/no_ads_ui.h"
#include "game/ui/toggle_ui.h"
#include "tests/game/core/game_fixture.h"

class MenuWidgetsTest : public GameTest {
  protected:
    /// An inactive panel holding a text label and the component `W`.
    template <class W>
    W* OnPanel() {
        panel = GameObject::Create("Panel");
        // Activating the panel is left to the test, because the widgets under test do their work
        // at that moment.
        panel->SetActive(false);
        text = panel->AddComponent<Text>();
        return panel->AddComponent<W>();
    }
    std::optional<UserData> OnDisk() const {
        // Decodes the file itself, so a flag that changed in memory but was not written does not
        // pass for saved.
        return UserDataFormat::Decode(Files::ReadAll(SavePath()).value_or(""));
    }
    GameObject* panel = nullptr;
    Text* text = nullptr;
    std::shared_ptr<const Texture> on = std::make_shared<Texture>(1, 1);
    // Sprites are compared by pointer; the two are separate objects, so on and off cannot be mixed
    // up.
    std::shared_ptr<const Texture> off = std::make_shared<Texture>(2, 2);
};

TEST_F(MenuWidgetsTest, GameOverDescriptionPicksALineEachTimeItOpens) {
    auto* d = OnPanel<GameOverDescription>();
    d->txt = text;
    panel->SetActive(true);
    EXPECT_EQ(text->text, "the risk was still worth it");
    panel->SetActive(false);
    d->descriptions = {"only line"};
    // The panel has to close and open again for each pick, and a list of one line must work every
    // time.
    for (int i = 0; i < 3; ++i) {
        panel->SetActive(true);
        EXPECT_EQ(text->text, "only line");
        panel->SetActive(false);
    }
    // The fixed seed makes the draws repeatable. With three equally likely lines, the chance that
    // 60 draws miss one is far below one in a billion.
    Random::InitState(3);
    d->descriptions = {"a", "b", "c"};
    std::set<std::string> seen;
    for (int i = 0; i < 60; ++i) {
        panel->SetActive(true);
        seen.insert(text->text);
        panel->SetActive(false);
    }
    EXPECT_EQ(seen, (std::set<std::string>{"a", "b", "c"}));
}

TEST_F(MenuWidgetsTest, GameOverPromoShowsAProjectWithTheSuffix) {
    auto* p = OnPanel<GameOverPromo>();
    auto* cover = GameObject::Create("Cover")->AddComponent<Image>();
    p->txt = text;
    p->cover = cover;
    // Gives the label a text of its own, so that an empty project list can be seen to leave it
    // alone.
    text->text = "as authored";
    panel->SetActive(true);
    EXPECT_EQ(text->text, "as authored") << "no projects: left as it is";
    EXPECT_EQ(cover->sprite, nullptr);
    panel->SetActive(false);
    p->projects = {{"P", on}};
    panel->SetActive(true);
    EXPECT_EQ(text->text, "P and more out now!");
    EXPECT_EQ(cover->sprite, on);
}

TEST_F(MenuWidgetsTest, MenuThemeColoursItsImagesBeforeTheFirstFrame) {
    Theme theme;
    theme.primaryColor = {1, 0, 0, 1};
    theme.secondaryColor = {0, 1, 0, 1};
    theme.bgColor = {0, 0, 1, 1};
    theme.accentColor = {1, 1, 0, 1};
    auto* m = GameObject::Create("Menu")->AddComponent<MenuTheme>();
    auto* bg = GameObject::Create("Bg")->AddComponent<Image>();
    auto* p1 = GameObject::Create("P1")->AddComponent<Image>();
    auto* p2 = GameObject::Create("P2")->AddComponent<Image>();
    auto* s1 = GameObject::Create("S1")->AddComponent<Image>();
    // The menu is already active here, so these fields must be set before the first frame, when
    // the colours are applied.
    m->theme = &theme;
    m->bg = bg;
    m->primaries = {p1, p2};
    m->secondaries = {s1};
    Frames(1);
    EXPECT_EQ(bg->color, theme.bgColor);
    EXPECT_EQ(p1->color, theme.primaryColor);
    EXPECT_EQ(p2->color, theme.primaryColor);
    EXPECT_EQ(s1->color, theme.secondaryColor);
}

TEST_F(MenuWidgetsTest, ToggleUIShowsItsStatesPicture) {
    GameObject* o = GameObject::Create("Music");
    o->AddComponent<Image>();
    auto* toggle = o->AddComponent<Toggle>();
    auto* ui = o->AddComponent<ToggleUI>();
    ui->onSprite = on;
    ui->offSprite = off;
    // The toggle field was left unset on purpose: the widget finds the Toggle on its own object
    // during this frame.
    Frames(1);
    EXPECT_EQ(ui->toggle.get(), toggle) << "found before the first frame";
    EXPECT_EQ(o->GetComponent<Image>()->sprite, on);
    EXPECT_EQ(DebugLines().back(), "Music (Image)");
    toggle->SetIsOn(false);
    // The test has attached no listener to this toggle, so it asks for the new picture itself.
    ui->UpdateUI();
    EXPECT_EQ(o->GetComponent<Image>()->sprite, off);
}

TEST_F(MenuWidgetsTest, SongModeToggleIsTheMasterAndSavesAtOnce) {
    GameObject* o = GameObject::Create("SongMode");
    o->SetActive(false);
    auto* toggle = o->AddComponent<Toggle>();
    auto* btn = o->AddComponent<Image>();
    auto* ui = o->AddComponent<SongModeToggleUI>();
    ui->toggle = toggle;
    ui->btnImage = btn;
    ui->onSprite = on;
    ui->offSprite = off;
    // Wires the toggle to the widget, so that a change by the player reaches the flag and the save
    // file.
    toggle->onValueChanged.AddListener([ui](bool) { ui->ToggleValue(); });
    // Starts the toggle opposite to the flag without calling the listener, which would otherwise
    // carry the off state into the flag before the panel opens.
    toggle->SetIsOnWithoutNotify(false);
    o->SetActive(true);
    Frames(1);
    EXPECT_TRUE(toggle->isOn()) << "set to the saved flag before the first frame";
    EXPECT_TRUE(GameData::songModeOn);
    EXPECT_EQ(btn->sprite, on);

    // No frame runs between the switch and the checks, so the flag, the file and the picture must
    // all be updated inside this call.
    toggle->SetIsOn(false);  // the player switches it off
    EXPECT_FALSE(GameData::songModeOn);
    ASSERT_TRUE(OnDisk().has_value());
    EXPECT_FALSE(OnDisk()->songModeOn) << "saved within the same frame";
    EXPECT_EQ(btn->sprite, off);

    // Inverting the flag while the toggle stays: the toggle wins again.
    GameData::songModeOn = true;
    // The widget compares on its frame step and copies the toggle, still off, over the flag.
    Frames(1);
    EXPECT_FALSE(GameData::songModeOn);
    EXPECT_EQ(btn->sprite, off);
}

TEST_F(MenuWidgetsTest, SecondSongModeSwitchFlipsWithoutSaving) {
    auto* h = GameObject::Create("Handler")->AddComponent<GameHandler>();
    // The argument is ignored. The flag goes from on to off, on and off again over the three
    // calls, though the arguments are true, false, false.
    h->ChangeSongMode(true);
    EXPECT_FALSE(GameData::songModeOn) << "inverted whatever the value says";
    h->ChangeSongMode(false);
    EXPECT_TRUE(GameData::songModeOn);
    h->ChangeSongMode(false);
    EXPECT_FALSE(GameData::songModeOn);
    // No save file exists after three flips, so this switch changes memory only.
    EXPECT_FALSE(std::filesystem::exists(SavePath()));
}

TEST_F(MenuWidgetsTest, NoAdsElementsHideOnceAdvertsAreOff) {
    SceneManager::Register("Later", [] { GameObject::Create("Later")->AddComponent<NoAdsUI>(); });
    LoadFirst("Menu", [] { GameObject::Create("RemoveAds")->AddComponent<NoAdsUI>(); });
    Frames(2);
    // The pointer is taken while the button is visible and is used further down to see it hide.
    GameObject* button = GameObject::Find("RemoveAds");
    ASSERT_NE(button, nullptr);
    auto* am = GameObject::Create("Ads")->AddComponent<AdManager>();
    // Turning adverts off does not touch the button; the element notices the change on its own
    // next frame.
    am->TurnAdsOff();
    EXPECT_TRUE(button->activeSelf());
    Frames(1);
    EXPECT_FALSE(button->activeSelf());
    ASSERT_TRUE(OnDisk().has_value());
    EXPECT_FALSE(OnDisk()->adsOn);
    SceneManager::LoadScene("Later");
    Frames(2);
    // The object in the new scene is created after the switch, so it has to hide from the stored
    // state alone.
    EXPECT_EQ(GameObject::Find("Later"), nullptr) << "hidden in later scenes too";
}
