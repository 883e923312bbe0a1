// What a private X server's screen shows of the views of a views answer, and how two
// such reads differ, for the tests of the editor in an X window.
#pragma once

#include <TestSupport/PrivateXServer.h>

#include <string>
#include <vector>

// The pixels of a view of a views answer (window pixels from the top left) in window.
inline XWindowPixels Shown(unsigned long window, const std::vector<std::string>& view)
{
    return PrivateXServer::ReadWindow(window, std::stoi(view[2]), std::stoi(view[3]), std::stoi(view[4]),
                                      std::stoi(view[5]));
}

// How many pixels differ between two reads of one size; -1 when either failed.
inline long Differing(const XWindowPixels& a, const XWindowPixels& b)
{
    if (!a.problem.empty() || !b.problem.empty() || a.pixels.size() != b.pixels.size()) return -1;
    long differing = 0;
    for (std::size_t i = 0; i < a.pixels.size(); ++i) differing += a.pixels[i] != b.pixels[i];
    return differing;
}
