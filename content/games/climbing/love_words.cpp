/*
 * Keeps one fixed list of upper-case words and hands callers a read-only reference to it.
 */
#include "content/games/climbing/love_words.h"

namespace content {

const std::vector<std::string>& LoveWords() {
    // Built on the first call, once even if several threads arrive together, and kept until the
    // program ends, so callers may hold on to the reference instead of copying the list.
    static const std::vector<std::string> words = {
        "LOVE",    "HOPE",   "JOY",      "HUG",     "KISS",   "CARE",  "KIND",    "WARM",
        "SWEET",   "DEAR",   "HEART",    "SMILE",   "GLOW",   "SHINE", "BLISS",   "CALM",
        "PEACE",   "TRUST",  "FAITH",    "GRACE",   "BRAVE",  "TRUE",  "SOFT",    "GENTLE",
        "HONEY",   "SUGAR",  "BLOOM",    "ROSE",    "DAISY",  "SUNNY", "BRIGHT",  "HAPPY",
        "CHEER",   "LAUGH",  "DREAM",    "WISH",    "STAR",   "MOON",  "SPARK",   "FLAME",
        "TENDER",  "CLOSE",  "TOGETHER", "FOREVER", "ALWAYS", "MINE",  "YOURS",   "OURS",
        "HOME",    "SAFE",   "COSY",     "SNUG",    "CUDDLE", "ADORE", "CHERISH", "BELOVED",
        "DARLING", "FRIEND", "BUDDY",    "PAL",     "MATE",   "SOUL",  "LIGHT",   "WONDER",
        "DELIGHT", "FOND",   "EMBRACE",  "YES",     "TWIRL",  "DANCE", "SING",    "MELODY",
    };
    return words;
}

}  // namespace content
