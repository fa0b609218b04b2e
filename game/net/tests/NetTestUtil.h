// Helpers of the network tests: waiting for what the network's threads bring, and the technical log's
// lines.
#pragma once

#include "game/net/NetShared.h"

#include <chrono>
#include <functional>
#include <string>
#include <thread>
#include <vector>

// Waits until the condition holds; false when the limit passed first.
inline bool WaitFor(const std::function<bool()>& cond,
                    std::chrono::milliseconds limit = std::chrono::milliseconds(10000))
{
    const auto end = std::chrono::steady_clock::now() + limit;
    while (!cond())
    {
        if (std::chrono::steady_clock::now() > end) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
}

// Takes the technical log written so far, as its lines.
inline std::vector<std::string> LogLines()
{
    std::vector<std::string> lines;
    const std::string text = TakeLogText();
    for (std::size_t at = 0; at < text.size();)
    {
        const std::size_t nl = text.find('\n', at);
        lines.push_back(text.substr(at, nl - at));
        at = nl + 1;
    }
    return lines;
}
