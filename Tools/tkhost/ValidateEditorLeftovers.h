// What an editor can leave behind when it closes, counted over the whole process:
// toolkit objects alive, Core Foundation objects alive, parameter and event listeners
// not disposed of, timers on the main run loop, and windows. Main thread.
#pragma once

#include <cstddef>
#include <string>

namespace tkhost {

class ValidateEditorLeftovers {
public:
    static ValidateEditorLeftovers Count();

    // What this count holds more of than the earlier one, listeners, timers and
    // windows first ("1 timer, 1 listener"); empty when nothing. Objects are compared
    // only when asked: an editor's first open may make objects kept for the process.
    std::string MoreThan(const ValidateEditorLeftovers& before, bool objectsToo) const;
    // What the close that ended open cycle (1, 2, ...) left behind, counted now:
    // listeners, timers and windows against the count before the first open (never the
    // process's to keep), objects against the count after the first close (an editor may
    // keep shared styles and images from its first open on), which cycle 1 records.
    static std::string LeftByClose(int cycle, const ValidateEditorLeftovers& beforeFirst,
                                   ValidateEditorLeftovers& afterFirst);

    std::size_t listeners = 0;
    std::size_t timers = 0;
    std::size_t windows = 0;
    std::size_t objects = 0;   // toolkit (Foundation) objects
    std::size_t cfObjects = 0; // Core Foundation objects
};

} // namespace tkhost
