// State of the headless message box, shared with the test control.
#pragma once

#include <deque>
#include <mutex>
#include <vector>

#include "winplat_test.h"

namespace winplat {

struct MessageBoxState {
    std::mutex lock;
    std::deque<int> answers;
    std::vector<MessageBoxCall> calls;
};

MessageBoxState& MessageBoxes();

}  // namespace winplat
