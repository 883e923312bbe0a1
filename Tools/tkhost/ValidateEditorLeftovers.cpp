/*
 * Takes process-wide counts in one pass and turns the growth between two passes into a phrase for
 * a failure message. Count fills a snapshot, MoreThan compares two of them through AddMore, and
 * LeftByClose picks which earlier snapshot applies. The caller owns both reference snapshots and
 * hands them in again at each cycle.
 */
#include "ValidateEditorLeftovers.h"

#include <AudioToolbox/AudioToolboxPlatform.h>

#include <AppKit/NSApplication.h>

#include <CoreFoundation/CFPlatform.h>

#include <Foundation/NSArray.h>
#include <Foundation/NSAutoreleasePool.h>
#include <Foundation/NSPlatform.h>

namespace tkhost {

namespace {

void AddMore(std::string& text, std::size_t now, std::size_t before, const char* one, const char* many)
{
    // The counts are unsigned, so this test must precede the subtraction: 3 now against 5 before
    // would wrap to a huge number. A count that fell is left out and does not offset one that
    // rose.
    if (now <= before) return;
    if (!text.empty()) text += ", ";
    const std::size_t more = now - before;
    text += std::to_string(more) + " " + (more == 1 ? one : many);
}

} // namespace

ValidateEditorLeftovers ValidateEditorLeftovers::Count()
{
    ValidateEditorLeftovers count;
    {
        NSAutoreleaseScope pool; // the list of windows goes before the objects are counted
        count.windows = NSApplication::sharedApplication()->windows()->count();
    }
    count.listeners = AudioToolboxPlatform::LiveListenerCount();
    count.timers = static_cast<std::size_t>(CFPlatform::RunLoopTimerCount(CFRunLoopGetCurrent()));
    count.objects = NSPlatform::LiveObjectCount();
    count.cfObjects = static_cast<std::size_t>(CFPlatformLiveObjectCount());
    return count;
}

std::string ValidateEditorLeftovers::MoreThan(const ValidateEditorLeftovers& before, bool objectsToo) const
{
    std::string text;
    AddMore(text, timers, before.timers, "timer", "timers");
    AddMore(text, listeners, before.listeners, "listener", "listeners");
    AddMore(text, windows, before.windows, "window", "windows");
    if (objectsToo) {
        AddMore(text, objects, before.objects, "toolkit object", "toolkit objects");
        AddMore(text, cfObjects, before.cfObjects, "Core Foundation object", "Core Foundation objects");
    }
    return text;
}

std::string ValidateEditorLeftovers::LeftByClose(int cycle, const ValidateEditorLeftovers& beforeFirst,
                                                 ValidateEditorLeftovers& afterFirst)
{
    const ValidateEditorLeftovers now = Count();
    if (cycle == 1) afterFirst = now;
    std::string left = now.MoreThan(beforeFirst, false);
    // With 10 objects before the first open and 14 after the first close, 14 passes at cycle 2 and
    // 15 gives "1 toolkit object".
    if (left.empty() && cycle > 1) left = now.MoreThan(afterFirst, true);
    return left;
}

} // namespace tkhost
