// What a window needs from the place it is shown in: a backing image it draws into
// and a way to put that image on the screen. The headless backend keeps the image
// only (tests read it); the X11 backend also owns an X window and copies the image
// into it. Backends work in pixels with the origin at the top left; the window
// turns its bottom-left point coordinates into these (one point is one pixel).
// Main thread only.
#pragma once

#include <cairo.h>

#include <memory>
#include <string>

class NSWindow;

namespace AppKitDetail {

class WindowBackend {
public:
    WindowBackend(int width, int height);
    virtual ~WindowBackend();
    WindowBackend(const WindowBackend&) = delete;
    WindowBackend& operator=(const WindowBackend&) = delete;

    // The backing image, ARGB32, of the content size; owned by the backend.
    cairo_surface_t* surface() const noexcept { return mSurface; }
    int width() const noexcept { return mWidth; }
    int height() const noexcept { return mHeight; }
    // A new blank backing image; the X window follows.
    virtual void resize(int width, int height);

    virtual void show() {}
    virtual void hide() {}
    virtual void setTitle(const std::string&) {}
    virtual void setFloating(bool) {}
    // 0 transparent to 1 opaque.
    virtual void setOpacity(double) {}
    virtual void setCursorHidden(bool) {}
    // Copies the part of the backing image that was redrawn onto the screen.
    virtual void present(int /*x*/, int /*y*/, int /*width*/, int /*height*/) {}
    // The pointer in backing-image pixels; false when it cannot be known.
    virtual bool pointerLocation(double& /*x*/, double& /*y*/) const { return false; }
    // The X window id; 0 for a headless window.
    virtual unsigned long nativeWindow() const noexcept { return 0; }
    virtual bool isX11() const noexcept { return false; }

private:
    cairo_surface_t* mSurface = nullptr;
    int mWidth = 0;
    int mHeight = 0;
};

std::unique_ptr<WindowBackend> MakeHeadlessBackend(int width, int height);
// x, y: the bottom left corner from the bottom left of the screen. Null when no X
// display can be opened (the reason is logged).
std::unique_ptr<WindowBackend> MakeX11Backend(NSWindow* owner, int x, int y, int width, int height);

} // namespace AppKitDetail
