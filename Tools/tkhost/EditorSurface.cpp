/*
 * Asks the subclass for its window afresh on each call and writes its contents as a PNG; error
 * texts start with the path.
 */
#include "EditorSurface.h"

#include <AppKit/NSWindow.h>

#include <Foundation/NSString.h>

namespace tkhost {

bool EditorSurface::WriteScreenshot(const std::string& path, std::string* error) const
{
    NSWindow* window = Window();
    if (!window) {
        if (error) *error = path + ": the editor's window has gone";
        return false;
    }
    // Drawing still pending is done first, so the picture shows current contents.
    window->displayIfNeeded();
    if (window->writeContentsToPNGFile(NSString::stringWithStdString(path))) return true;
    if (error) *error = path + ": cannot be written";
    return false;
}

} // namespace tkhost
