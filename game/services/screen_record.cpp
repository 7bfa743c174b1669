/*
 * Saves numbered screenshots on a key press, from one instance that outlives scene loads. Awake
 * settles which instance stays; Update then checks the key and the prefix before it captures and
 * counts.
 */
#include "game/services/screen_record.h"

#include <string_view>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/transform.h"
#include "engine/input/input.h"
#include "engine/platform/data_folder.h"
#include "engine/render/screen_capture.h"

namespace {

// The prefix names a file inside the data folder, never a path out of it.
bool IsPlainName(std::string_view prefix) {
    // Refuses both kinds of slash and the two special directory names; "shots/a" fails, while
    // "a..b" passes.
    return prefix.find_first_of("/\\") == std::string_view::npos && prefix != "." && prefix != "..";
}

}  // namespace

void ScreenRecord::Awake() {
    if (ScreenRecord* live = instance_.get(); live && live != this) {
        Destroy(gameObject());
        return;
    }
    instance_ = this;
    // Marks the root because a child goes when its parent does; everything else under that root is
    // kept too.
    DontDestroyOnLoad(transform()->root()->gameObject());
}

void ScreenRecord::Start() {
    // Discards any authored count, so numbering begins at 0.
    count = 0;
}

void ScreenRecord::Update() {
    if (!Input::GetKeyDown(KeyCode::ALPHA0)) return;
    if (!IsPlainName(prefix)) {
        Log::Warning("ScreenRecord: prefix '{}' is not a plain file name, no screenshot", prefix);
        return;
    }
    ScreenCapture::CaptureScreenshot(DataFolder::Path() + "/" + prefix + "_" +
                                     std::to_string(count));
    count += 1;
}
