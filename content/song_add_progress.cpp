/*
 * Draws the progress bar for songs being added and keeps no pointer to it between calls. Showing
 * looks the bar up by its object name, builds it if it is not found, then rewrites the label and
 * the fill. Hiding looks it up by the same name and destroys it, so a later show builds a new one.
 */
#include "content/song_add_progress.h"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

#include "content/look.h"
#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"

namespace content {
namespace {

constexpr const char* kName = "Song Add Progress";
// In front of every panel of Home, the loading shade among them.
constexpr int kSortingOrder = 50;

GameObject* Build() {
    GameObject* root = look::UiRoot(kName, kSortingOrder);
    GameObject* card = look::Box(root, "Card", {0.5f, 1}, {700, 96}, {0, -64});
    look::Card(card, {700, 96}, 24, look::kCard);
    GameObject* label = look::Box(card, "Label", {0.5f, 0.5f}, {660, 40}, {0, 18});
    look::Label(label, "", 26, look::kInk);
    GameObject* back = look::Box(card, "Bar Back", {0.5f, 0.5f}, {640, 22}, {0, -22});
    look::Card(back, {640, 22}, 11, look::kCardLight);
    // Eight units smaller than the bar behind it both ways, which leaves an even margin of 4 units
    // around it.
    GameObject* fill = look::Box(card, "Bar Fill", {0.5f, 0.5f}, {632, 14}, {0, -22});
    Image* bar = look::Card(fill, {632, 14}, 7, look::kAccent);
    bar->type = Image::Type::FILLED;
    bar->fillMethod = Image::FillMethod::HORIZONTAL;
    bar->fillAmount = 0;
    return root;
}

// The path is made of the object names given in `Build`, so renaming one there makes this return
// null, and the caller then skips that update.
template <typename T>
T* Part(GameObject* root, const std::string& path) {
    Transform* t = root->transform()->Find(path);
    return t ? t->gameObject()->GetComponent<T>() : nullptr;
}

}  // namespace

void ShowSongAddProgress(const std::string& name, double progress, int waiting) {
    GameObject* root = GameObject::Find(kName);
    if (!root) root = Build();
    const double share = std::clamp(progress, 0.0, 1.0);
    if (Text* label = Part<Text>(root, "Card/Label")) {
        // Rounded down, so 0.999 still reads 99 % and 100 % appears only when the share is really
        // 1. The escaped bytes are the UTF-8 ellipsis.
        label->text = fmt::format("Adding {}\xE2\x80\xA6 {}%{}", name, int(std::floor(share * 100)),
                                  waiting > 0 ? fmt::format(" ({} more)", waiting) : "");
    }
    if (Image* bar = Part<Image>(root, "Card/Bar Fill")) bar->fillAmount = float(share);
}

void HideSongAddProgress() {
    Destroy(GameObject::Find(kName));
}

}  // namespace content
