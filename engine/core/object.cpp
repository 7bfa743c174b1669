/*
 * Redirects weak handles inside a copied object tree to the copies: handles made by copy or move
 * join the innermost open scope's list, Map pairs originals with copies, and Apply then switches
 * the listed handles over.
 */
#include "engine/core/object.h"

#include <algorithm>

void RefBase::Note() {
    if (RemapScope::current_) RemapScope::current_->refs_.push_back(this);
}

void RefBase::Forget() {
    RemapScope* scope = RemapScope::current_;
    if (!scope) return;
    // Temporaries die soon after they are noted, so search from the back.
    auto& refs = scope->refs_;
    for (size_t i = refs.size(); i-- > 0;) {
        if (refs[i] == this) {
            // Apply writes through these pointers, so a destroyed handle may not stay listed.
            refs.erase(refs.begin() + static_cast<std::ptrdiff_t>(i));
            return;
        }
    }
}

RemapScope::RemapScope() : outer_(current_) {
    current_ = this;
}

RemapScope::~RemapScope() {
    current_ = outer_;
}

void RemapScope::Map(const Object& original, const Object& copy) {
    map_.emplace_back(original.lifeline().get(), copy.lifeline());
}

void RemapScope::Apply() {
    std::sort(map_.begin(), map_.end(),
              [](const auto& a, const auto& b) { return a.first < b.first; });
    for (RefBase* ref : refs_) {
        if (!ref->life_) continue;
        auto it = std::lower_bound(
            map_.begin(), map_.end(), ref->life_.get(),
            [](const auto& entry, const Lifeline* key) { return entry.first < key; });
        // A target without an entry was not copied, so its handle keeps the lifeline it had.
        if (it != map_.end() && it->first == ref->life_.get()) ref->life_ = it->second;
    }
    refs_.clear();
}
