/*
 * Checks that the shop manager copies item ids from its Shop, and that buying reaches the save
 * file without a separate save call. MakeShop wires a manager to the fixture's Shop; the tests
 * then call its methods directly and compare its fields, the file on disk and the mixed audio.
 */
#include <gtest/gtest.h>

#include <memory>

#include "engine/audio/audio_module.h"
#include "engine/audio/audio_source.h"
#include "engine/platform/files.h"
#include "game/core/shop_manager.h"
#include "game/core/user_data.h"
#include "game/services/sfx_manager.h"
#include "tests/game/core/game_fixture.h"

class ShopTest : public GameTest {
  protected:
    ShopManager* MakeShop() {
        GameObject* o = GameObject::Create("Shop");
        // Kept inactive until shop is assigned, so nothing that runs on activation finds it unset.
        o->SetActive(false);
        auto* m = o->AddComponent<ShopManager>();
        m->shop = shop.get();
        o->SetActive(true);
        return m;
    }
    std::unique_ptr<Shop> shop = std::make_unique<Shop>();
};

TEST_F(ShopTest, ItemIdsAreListedBeforeTheFirstFrame) {
    shop->items = {{"noads", "No adverts", 300, nullptr, nullptr}, {"coins", "Coins", 0, {}, {}}};
    ShopManager* m = MakeShop();
    EXPECT_TRUE(m->items.empty());
    Frames(1);
    EXPECT_EQ(m->items, (std::vector<std::string>{"noads", "coins"}));
    shop->items.clear();
    // The list is rebuilt and not added to: two ids become none once the shop has no items.
    m->Initiate();
    EXPECT_TRUE(m->items.empty());
    m->shop = nullptr;
    m->Initiate();
    EXPECT_TRUE(m->items.empty());
}

TEST_F(ShopTest, RemovingAdvertsIsSavedAtOnce) {
    ShopManager* m = MakeShop();
    m->RemoveAds();
    EXPECT_FALSE(GameData::adsOn);
    std::optional<UserData> onDisk = UserDataFormat::Decode(Files::ReadAll(SavePath()).value());
    ASSERT_TRUE(onDisk.has_value());
    EXPECT_FALSE(onDisk->adsOn);
}

TEST_F(ShopTest, BuyingCoinsRewritesTheSameFileAndPlaysTheSound) {
    auto* audio = engine.AddModule<AudioModule>(AudioBackend::VIRTUAL);
    SoundSet sounds;
    sounds.audioNames = {"opaling"};
    sounds.audioClips = {AudioClip::Create("opaling", std::vector<float>(100, 0.5f), 1, 48000)};
    GameObject* o = GameObject::Create("SFX");
    o->SetActive(false);
    auto* source = o->AddComponent<AudioSource>();
    source->playOnAwake = false;
    auto* sfx = o->AddComponent<SFXManager>();
    sfx->source = source;
    sfx->soundSet = &sounds;
    o->SetActive(true);

    GameData::highScore = 8;
    ASSERT_TRUE(GameData::Save());
    const std::string before = Files::ReadAll(SavePath()).value();
    // With the file gone, equal bytes afterwards can only come from a write made by BuyCoins.
    std::filesystem::remove(SavePath());
    MakeShop()->BuyCoins(100);
    EXPECT_EQ(Files::ReadAll(SavePath()).value_or(""), before);
    Frames(1);
    // Silence would give 0; the clip holds 0.5 throughout, so 0.3 leaves room for some loss of
    // level.
    EXPECT_GT(audio->lastMix()[0], 0.3f) << "opaling played";
}
