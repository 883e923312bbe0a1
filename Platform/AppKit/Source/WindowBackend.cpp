/*
 * Owns the cairo image that a window draws into, replaces it when the size changes and destroys it
 * with the backend.
 */
#include "WindowBackend.h"

namespace AppKitDetail {

WindowBackend::WindowBackend(int width, int height)
{
    WindowBackend::resize(width, height);
}

WindowBackend::~WindowBackend()
{
    if (mSurface) cairo_surface_destroy(mSurface);
}

void WindowBackend::resize(int width, int height)
{
    if (mSurface && width == mWidth && height == mHeight) return;
    if (mSurface) cairo_surface_destroy(mSurface);
    // A size below one becomes one, so a request for 0 by -5 gives a 1 by 1 image.
    mWidth = width > 0 ? width : 1;
    mHeight = height > 0 ? height : 1;
    mSurface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, mWidth, mHeight);
}

namespace {

class HeadlessBackend final : public WindowBackend {
public:
    using WindowBackend::WindowBackend;
};

} // namespace

std::unique_ptr<WindowBackend> MakeHeadlessBackend(int width, int height)
{
    return std::make_unique<HeadlessBackend>(width, height);
}

} // namespace AppKitDetail
