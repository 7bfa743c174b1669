/*
 * Reads an authored text whole and records the outcome in flags, so callers test those instead of
 * handling an error.
 */
#include "game/words/text_asset.h"

#include "engine/core/log.h"
#include "engine/platform/assets.h"
#include "engine/platform/text_check.h"

TextAsset TextAsset::Load(const std::string& relativePath) {
    TextAsset asset;
    asset.name = relativePath;
    if (auto text = Assets::ReadText(relativePath)) {
        asset.text = std::move(*text);
        asset.loaded = true;
        // Read all the same: the lists and sheets keep what they can use.
        std::string fault = TextFault(asset.text);
        asset.damaged = !fault.empty();
        if (asset.damaged)
            Log::Warning("Assets: \"{}\" is not plain text ({})", Assets::Path(relativePath),
                         fault);
    }
    return asset;
}

TextAsset TextAsset::FromText(std::string name, std::string text) {
    // Fills name, text and loaded in their declared order; damaged keeps its default of false, as
    // the text is not checked here.
    return {std::move(name), std::move(text), true};
}
