// SPDX-License-Identifier: MIT
// The request log of a device model: the most recent entries only, so that an
// emulator serving a long-running program keeps a flat memory. Tests clear it
// before what they assert on and read far fewer entries than it keeps.
#pragma once

#include <cstddef>
#include <deque>
#include <vector>

namespace ostrum::sim {

template <typename Entry, size_t Capacity = 16384> class BoundedLog {
  public:
    static constexpr size_t capacity = Capacity;

    void push(Entry entry) {
        if (entries_.size() == Capacity) {
            entries_.pop_front();
            ++dropped_;
        }
        entries_.push_back(std::move(entry));
    }
    // Oldest first.
    std::vector<Entry> entries() const { return {entries_.begin(), entries_.end()}; }
    size_t size() const { return entries_.size(); }
    // Entries pushed out at the front since the last clear.
    size_t dropped() const { return dropped_; }
    void clear() {
        entries_.clear();
        entries_.shrink_to_fit();
        dropped_ = 0;
    }

  private:
    std::deque<Entry> entries_;
    size_t dropped_ = 0;
};

} // namespace ostrum::sim
