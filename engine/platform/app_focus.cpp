/*
 * Keeps one process-wide focus flag and a list of loss listeners. `Set` ignores a repeated value
 * and runs the listeners only when focus goes; a return of focus just updates the flag.
 */
#include "engine/platform/app_focus.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace AppFocus {
namespace {

struct Listener {
    int id = 0;
    std::function<void()> onLost;
};

struct State {
    bool focused = true;
    int nextId = 1;
    std::vector<Listener> listeners;
};

State& Get() {
    static State state;
    return state;
}

}  // namespace

bool Focused() {
    return Get().focused;
}

void Set(bool focused) {
    State& s = Get();
    if (s.focused == focused) return;
    s.focused = focused;
    if (focused) return;
    // A listener may add or remove listeners while it runs: each one still registered when
    // its turn comes is called, once.
    std::vector<int> ids;
    for (const Listener& l : s.listeners)
        ids.push_back(l.id);
    // With listeners 1 and 2, if 1 removes 2, the search finds nothing and 2 is skipped; one added
    // meanwhile waits for the next loss.
    for (int id : ids) {
        auto it = std::find_if(s.listeners.begin(), s.listeners.end(),
                               [id](const Listener& l) { return l.id == id; });
        if (it == s.listeners.end() || !it->onLost) continue;
        // Copied because a listener that adds or removes listeners can move or destroy the stored
        // function while it runs.
        std::function<void()> call = it->onLost;
        call();
    }
}

int AddListener(std::function<void()> onLost) {
    State& s = Get();
    s.listeners.push_back({s.nextId, std::move(onLost)});
    return s.nextId++;
}

void RemoveListener(int id) {
    std::vector<Listener>& ls = Get().listeners;
    std::erase_if(ls, [id](const Listener& l) { return l.id == id; });
}

void Reset() {
    Get() = State{};
}

}  // namespace AppFocus
