// Shows or hides the pointer over every X11 window when the hide count of NSCursor
// crosses zero.
#pragma once

namespace AppKitDetail {
void CursorVisibilityChanged(bool hidden);
}
