// The text machinery behind NSFont and string drawing: a Pango context on a font map
// of its own that holds only the project's DejaVu Sans files, with hinting and
// subpixel positioning rules fixed here rather than taken from the machine's font
// configuration, so that layouts measure the same everywhere. Main thread only; made
// on first use and kept for the process.
#pragma once

#include <pango/pango.h>

#include <string>

class FontLibrary {
public:
    static FontLibrary& shared();

    // The context layouts are made in (owned by the library).
    PangoContext* context() const noexcept { return mContext; }
    // The face a toolkit font name is drawn with: its family, and whether it is the
    // bold face; false for a name the toolkit does not know.
    static bool faceForName(const std::string& name, std::string& family, bool& bold);

private:
    FontLibrary();

    PangoContext* mContext = nullptr;
};
