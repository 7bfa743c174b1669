#include "game/words/text_asset.h"

#include "engine/platform/assets.h"

TextAsset TextAsset::Load(const std::string& relativePath) {
    TextAsset asset;
    asset.name = relativePath;
    if (auto text = Assets::ReadText(relativePath)) {
        asset.text = std::move(*text);
        asset.loaded = true;
    }
    return asset;
}

TextAsset TextAsset::FromText(std::string name, std::string text) {
    return {std::move(name), std::move(text), true};
}
