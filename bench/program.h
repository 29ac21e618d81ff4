#pragma once

// One side of a comparison: what it runs and how it is named in the table.
#include <X11/keysym.h>

#include <chrono>
#include <functional>
#include <string>
#include <utility>
#include <vector>

using Clock = std::chrono::steady_clock;

// One side of a comparison: a program (a preview, or a dump run to its end in
// the working directory), or a body run in this process.
struct Program {
    std::string label;
    std::vector<std::string> argv;
    std::vector<std::pair<std::string, std::string>> env = {};
    unsigned long quitKey = XK_space;      // a KeySym; X.h is not included here, for its macros
    std::function<void()> inProcess = {};  // instead of argv
};

// A side that runs in this process.
inline Program inProcess(const std::string& label, std::function<void()> body) {
    return {label, {}, {}, XK_space, std::move(body)};
}
