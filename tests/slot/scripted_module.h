// SPDX-License-Identifier: MIT
// A slot module whose register reads the test scripts: per register a queue
// of answers, then a fixed value, or a function of the register. Writes are
// accepted and only logged by the driver. It models no module: the tests
// assert on the request log and script exactly what the library must see.
#pragma once

#include "slot_fixture.h"

#include <deque>
#include <functional>
#include <map>
#include <mutex>

namespace ostrum::test {

class ScriptedModule : public sim::SlotModule {
  public:
    // Answers of the next reads of reg, in order; then fixed[reg] (default
    // 0). on_read, when set, answers every read instead.
    void answer(uint32_t reg, std::initializer_list<uint32_t> values) {
        std::lock_guard<std::mutex> lock(mutex_);
        for (uint32_t v : values)
            answers_[reg].push_back(v);
    }
    void set(uint32_t reg, uint32_t value) {
        std::lock_guard<std::mutex> lock(mutex_);
        fixed_[reg] = value;
    }
    void on_read(std::function<uint32_t(uint32_t reg)> f) {
        std::lock_guard<std::mutex> lock(mutex_);
        on_read_ = std::move(f);
    }
    size_t pending(uint32_t reg) {
        std::lock_guard<std::mutex> lock(mutex_);
        return answers_[reg].size();
    }

    int request(sim::SlotDriver &, int, uint8_t nr, sim::SlotRecord &rec) override {
        std::lock_guard<std::mutex> lock(mutex_);
        const uint32_t reg = rec.w[6];
        if (nr == sim::slotreq::kWriteReg)
            return 0;
        if (nr != sim::slotreq::kReadReg)
            return -1;
        if (on_read_) {
            rec.w[1] = on_read_(reg);
        } else if (auto &q = answers_[reg]; !q.empty()) {
            rec.w[1] = q.front();
            q.pop_front();
        } else {
            rec.w[1] = fixed_[reg];
        }
        return 0;
    }

  private:
    std::mutex mutex_;
    std::map<uint32_t, std::deque<uint32_t>> answers_;
    std::map<uint32_t, uint32_t> fixed_;
    std::function<uint32_t(uint32_t)> on_read_;
};

// A scripted module placed in a slot, the nodes installed and opened.
class ScriptedSlotTest : public SlotTest {
  protected:
    ScriptedModule *place_scripted(int slot) { return place_module<ScriptedModule>(slot); }
};

} // namespace ostrum::test
