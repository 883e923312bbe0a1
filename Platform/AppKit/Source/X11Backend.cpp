/*
 * Shows a window's backing image in an X window and turns X events into input records. One
 * Connection, reached through TheConnection, holds the display, its atoms, the click count and a
 * map from X window ids to backends. Open must succeed before a backend is built, which
 * MakeX11Backend sees to; each backend then enters itself in the map and leaves it when destroyed.
 * Pump reads pending events and gives them to Translate, which finds the backend in the map and
 * either repaints from its image or appends a record for its owner.
 */
#include "WindowBackend.h"
#include "X11Display.h"

#include <Foundation/NSLog.h>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>
#include <cairo-xlib.h>
#include <poll.h>

#include <cmath>
#include <cstdlib>
#include <unordered_map>

namespace AppKitDetail {

namespace {

// The platform's modifier masks, as NSEvent reports them.
constexpr std::uint64_t kShiftMask = 0x20000;
constexpr std::uint64_t kControlMask = 0x40000;
constexpr std::uint64_t kOptionMask = 0x80000;
constexpr std::uint64_t kCommandMask = 0x100000;

// Two presses of one button closer than this, in time and distance, make a double click.
constexpr double kDoubleClickSeconds = 0.5;
constexpr double kDoubleClickPixels = 4.0;

class X11Backend;

// State shared by all backends and the X11Display functions. The display, atoms and cursor are
// filled in by Open, and the click fields are kept by Translate.
struct Connection {
    Display* display = nullptr;
    Atom wmProtocols = 0;
    Atom wmDeleteWindow = 0;
    Atom netWmState = 0;
    Atom netWmStateAbove = 0;
    Atom netWmWindowOpacity = 0;
    Cursor blankCursor = 0;
    // Does not own the backends. An event whose window is not found here is dropped.
    std::unordered_map<Window, X11Backend*> windows;
    bool failedOnce = false;
    // Click counting.
    Time lastPressTime = 0;
    int lastPressButton = 0;
    double lastPressX = 0, lastPressY = 0;
    // Length of the current run of presses; 0 until the first press, so that one cannot count as a
    // repeat.
    long clickCount = 0;
};

Connection& TheConnection()
{
    static Connection connection;
    return connection;
}

// Modifier bits not tested here, such as Caps Lock, are dropped. Shift with Mod4 gives 0x20000 |
// 0x100000 = 0x120000.
std::uint64_t ModifierFlags(unsigned state)
{
    std::uint64_t flags = 0;
    if (state & ShiftMask) flags |= kShiftMask;
    if (state & ControlMask) flags |= kControlMask;
    if (state & Mod1Mask) flags |= kOptionMask;
    if (state & Mod4Mask) flags |= kCommandMask;
    return flags;
}

// The platform's virtual key code of an X key symbol (US layout); 0xFFFF for keys
// without one.
unsigned short KeyCodeForKeySym(KeySym sym)
{
    switch (sym) {
    case XK_Return: return 36;
    // X reports Shift+Tab as its own symbol, but it is the same key.
    case XK_Tab: case XK_ISO_Left_Tab: return 48;
    case XK_space: return 49;
    case XK_BackSpace: return 51;
    case XK_Escape: return 53;
    case XK_KP_Enter: return 76;
    case XK_Delete: return 117;
    case XK_Home: return 115;
    case XK_End: return 119;
    case XK_Page_Up: return 116;
    case XK_Page_Down: return 121;
    case XK_Left: return 123;
    case XK_Right: return 124;
    case XK_Down: return 125;
    case XK_Up: return 126;
    default: break;
    }
    static const std::unordered_map<char, unsigned short> kAnsi = {
        {'a', 0},  {'s', 1},  {'d', 2},  {'f', 3},  {'h', 4},  {'g', 5},  {'z', 6},  {'x', 7},
        {'c', 8},  {'v', 9},  {'b', 11}, {'q', 12}, {'w', 13}, {'e', 14}, {'r', 15}, {'y', 16},
        {'t', 17}, {'1', 18}, {'2', 19}, {'3', 20}, {'4', 21}, {'6', 22}, {'5', 23}, {'=', 24},
        {'9', 25}, {'7', 26}, {'-', 27}, {'8', 28}, {'0', 29}, {']', 30}, {'o', 31}, {'u', 32},
        {'[', 33}, {'i', 34}, {'p', 35}, {'l', 37}, {'j', 38}, {'\'', 39}, {'k', 40}, {';', 41},
        {'\\', 42}, {',', 43}, {'/', 44}, {'n', 45}, {'m', 46}, {'.', 47}, {'`', 50}};
    // Key symbols in this range equal their ASCII codes, so they can be looked up as characters.
    if (sym < 0x80) {
        char c = static_cast<char>(sym);
        // The table has lower case only. 'A' and 'a' are one key and both give 0.
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        auto found = kAnsi.find(c);
        if (found != kAnsi.end()) return found->second;
    }
    return 0xFFFF;
}

// The characters the platform reports for the special keys it has private-use
// code points for (arrows 0xF700..0xF703); others come from the X lookup.
std::string CharactersForKeySym(KeySym sym, const std::string& looked)
{
    auto utf8 = [](unsigned cp) {
        std::string s;
        // The three-byte UTF-8 form, right for code points from 0x800 to 0xFFFF. 0xF700 becomes EF
        // 9C 80.
        s += static_cast<char>(0xE0 | (cp >> 12));
        s += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        s += static_cast<char>(0x80 | (cp & 0x3F));
        return s;
    };
    switch (sym) {
    case XK_Up: return utf8(0xF700);
    case XK_Down: return utf8(0xF701);
    case XK_Left: return utf8(0xF702);
    case XK_Right: return utf8(0xF703);
    case XK_Return: case XK_KP_Enter: return "\r";
    case XK_Tab: return "\t";
    case XK_Escape: return "\x1b";
    // The X lookup would give a backspace character (0x08) here; the platform reports delete
    // (0x7F).
    case XK_BackSpace: return "\x7f";
    default: return looked;
    }
}

// One X window and a cairo surface onto it, besides the backing image kept by the base class.
// Drawing goes to the image; present copies it to the window.
class X11Backend final : public WindowBackend {
public:
    // Needs an open connection. Here y is the top edge counted from the top of the screen, already
    // converted by MakeX11Backend.
    X11Backend(NSWindow* owner, int x, int y, int width, int height)
        : WindowBackend(width, height), mOwner(owner), mX(x), mTop(y)
    {
        Connection& c = TheConnection();
        Display* d = c.display;
        int screen = DefaultScreen(d);
        // The size is read back from the base class, which has raised it to at least one; X
        // refuses a window of zero width or height.
        mWindow = XCreateSimpleWindow(d, RootWindow(d, screen), x, y, static_cast<unsigned>(this->width()),
                                      static_cast<unsigned>(this->height()), 0, BlackPixel(d, screen),
                                      BlackPixel(d, screen));
        XSelectInput(d, mWindow,
                     ExposureMask | ButtonPressMask | ButtonReleaseMask | PointerMotionMask | KeyPressMask |
                         KeyReleaseMask | EnterWindowMask | LeaveWindowMask | StructureNotifyMask);
        // With this protocol set, the window manager's close button sends a message, which
        // Translate reports as a close request, instead of cutting the client off.
        XSetWMProtocols(d, mWindow, &c.wmDeleteWindow, 1);
        setPlaceHints();
        mWindowSurface = cairo_xlib_surface_create(d, mWindow, DefaultVisual(d, screen), this->width(),
                                                   this->height());
        c.windows[mWindow] = this;
    }

    ~X11Backend() override
    {
        Connection& c = TheConnection();
        // Events for this window may still be queued. Once the entry is gone, Translate drops them
        // instead of reaching a destroyed backend.
        c.windows.erase(mWindow);
        // The surface draws into the window, so it goes first.
        if (mWindowSurface) cairo_surface_destroy(mWindowSurface);
        XDestroyWindow(c.display, mWindow);
        XFlush(c.display);
    }

    NSWindow* owner() const noexcept { return mOwner; }

    // The window keeps its bottom left corner, where its frame places it: a window
    // that grows reaches further up the screen, as it does for the platform.
    void resize(int width, int height) override
    {
        // Read before the base class overwrites it; the shift of the top edge needs both heights.
        const int oldHeight = this->height();
        WindowBackend::resize(width, height);
        if (!mWindow) return;
        Connection& c = TheConnection();
        // Growing from 100 to 150 with the top at 200 moves the top to 150, and the bottom stays
        // at 300.
        mTop += oldHeight - this->height();
        setPlaceHints();
        XMoveResizeWindow(c.display, mWindow, mX, mTop, static_cast<unsigned>(this->width()),
                          static_cast<unsigned>(this->height()));
        // Cairo does not notice that an X window changed size. Without this call, drawing would
        // stay clipped to the old size.
        cairo_xlib_surface_set_size(mWindowSurface, this->width(), this->height());
    }

    void show() override
    {
        Connection& c = TheConnection();
        // Waiting for a MapNotify here would block, since a window already mapped sends no new
        // one.
        if (mMapped) {
            XRaiseWindow(c.display, mWindow);
            XFlush(c.display);
            return;
        }
        XMapRaised(c.display, mWindow);
        XEvent event;
        // Wait until the server has mapped it, so that input can reach it at once.
        do {
            // Takes only this window's structure events from the queue, so input and expose events
            // stay there for Pump. The other structure events dropped here are ones Translate
            // ignores as well.
            XWindowEvent(c.display, mWindow, StructureNotifyMask, &event);
        } while (event.type != MapNotify);
        // Set before present, which does nothing while the window is unmapped. The whole image is
        // copied because earlier calls to present were skipped.
        mMapped = true;
        present(0, 0, width(), height());
    }

    void hide() override
    {
        if (!mMapped) return;
        Connection& c = TheConnection();
        XUnmapWindow(c.display, mWindow);
        XFlush(c.display);
        mMapped = false;
    }

    void setTitle(const std::string& title) override
    {
        Connection& c = TheConnection();
        XStoreName(c.display, mWindow, title.c_str());
        XFlush(c.display);
    }

    void setFloating(bool floating) override
    {
        Connection& c = TheConnection();
        // The property holds this one state, so it is replaced as a whole, and removed when the
        // window does not float.
        if (floating) {
            XChangeProperty(c.display, mWindow, c.netWmState, XA_ATOM, 32, PropModeReplace,
                            reinterpret_cast<unsigned char*>(&c.netWmStateAbove), 1);
        } else {
            XDeleteProperty(c.display, mWindow, c.netWmState);
        }
    }

    void setOpacity(double opacity) override
    {
        Connection& c = TheConnection();
        // A window without the property counts as opaque, so full opacity deletes it. An opacity
        // of 0.5 is stored as 2147483648.
        if (opacity >= 1) {
            XDeleteProperty(c.display, mWindow, c.netWmWindowOpacity);
        } else {
            // A cardinal where 0xFFFFFFFF is opaque; format 32 data is passed as longs.
            unsigned long value = static_cast<unsigned long>(std::lround(opacity * 4294967295.0));
            XChangeProperty(c.display, mWindow, c.netWmWindowOpacity, XA_CARDINAL, 32, PropModeReplace,
                            reinterpret_cast<unsigned char*>(&value), 1);
        }
        XFlush(c.display);
    }

    void setCursorHidden(bool hidden) override
    {
        Connection& c = TheConnection();
        // The blank cursor is shared by all windows and made in Open. Undefining it lets the
        // parent window's cursor show again.
        if (hidden) XDefineCursor(c.display, mWindow, c.blankCursor);
        else XUndefineCursor(c.display, mWindow);
        XFlush(c.display);
    }

    void present(int x, int y, int w, int h) override
    {
        // Nothing is lost by returning: the image keeps what was drawn, and show copies all of it.
        if (!mMapped) return;
        cairo_surface_flush(surface());
        cairo_t* cr = cairo_create(mWindowSurface);
        cairo_rectangle(cr, x, y, w, h);
        cairo_clip(cr);
        cairo_set_source_surface(cr, surface(), 0, 0);
        // Replaces the old pixels instead of blending over them, so transparent parts of the image
        // do not leave earlier content behind.
        cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
        cairo_paint(cr);
        cairo_destroy(cr);
        cairo_surface_flush(mWindowSurface);
        XFlush(TheConnection().display);
    }

    bool pointerLocation(double& x, double& y) const override
    {
        Connection& c = TheConnection();
        Window root, child;
        int rootX, rootY, winX, winY;
        unsigned mask;
        // Fails when the pointer is on another X screen, and x and y are then left alone. Outside
        // the window the position can be negative or beyond its size.
        if (!XQueryPointer(c.display, mWindow, &root, &child, &rootX, &rootY, &winX, &winY, &mask)) return false;
        x = winX;
        y = winY;
        return true;
    }

    unsigned long nativeWindow() const noexcept override { return mWindow; }
    bool isX11() const noexcept override { return true; }

private:
    // Keeps the position the window asks for even under a window manager.
    void setPlaceHints()
    {
        // Built from mX, mTop and the current size, so resize updates those before calling this,
        // and calls it before moving the window.
        XSizeHints hints{};
        hints.flags = PPosition | PSize;
        hints.x = mX;
        hints.y = mTop;
        hints.width = width();
        hints.height = height();
        XSetWMNormalHints(TheConnection().display, mWindow, &hints);
    }

    // Not owned; copied into each input record to say which window it is for.
    NSWindow* mOwner;
    int mX;   // the window's place on the screen, pixels from the top left
    int mTop;
    Window mWindow = 0;
    cairo_surface_t* mWindowSurface = nullptr;
    // Follows show and hide, not the server's map and unmap events.
    bool mMapped = false;
};

// Turns one event into at most one record, appended to out. Positions stay in pixels from the top
// left, and X times in milliseconds become seconds.
void Translate(Connection& c, XEvent& event, std::deque<X11InputEvent>& out)
{
    auto found = c.windows.find(event.xany.window);
    if (found == c.windows.end()) return;
    X11Backend* backend = found->second;
    X11InputEvent in;
    in.window = backend->owner();
    switch (event.type) {
    case Expose:
        // The image still holds what was drawn, so the uncovered area is copied again without
        // asking the views to draw.
        backend->present(event.xexpose.x, event.xexpose.y, event.xexpose.width, event.xexpose.height);
        return;
    case ButtonPress:
    case ButtonRelease: {
        const XButtonEvent& b = event.xbutton;
        in.x = b.x;
        in.y = b.y;
        in.modifierFlags = ModifierFlags(b.state);
        in.timestamp = static_cast<double>(b.time) / 1000.0;
        if (b.button >= 4 && b.button <= 7) {
            // X reports a wheel notch as a press and a release of buttons 4 to 7. Counting the
            // release too would scroll twice.
            if (event.type == ButtonRelease) return;
            in.kind = X11InputEvent::Kind::ScrollWheel;
            // One notch is one line, up and left positive as the platform reports them.
            if (b.button == 4) in.deltaY = 1;
            if (b.button == 5) in.deltaY = -1;
            if (b.button == 6) in.deltaX = 1;
            if (b.button == 7) in.deltaX = -1;
            out.push_back(in);
            return;
        }
        in.button = static_cast<int>(b.button);
        if (event.type == ButtonPress) {
            // Tested on each axis alone: a press 4 pixels across and 4 down from the last one is
            // still near.
            bool near = std::fabs(b.x - c.lastPressX) <= kDoubleClickPixels &&
                        std::fabs(b.y - c.lastPressY) <= kDoubleClickPixels;
            bool soon = b.time - c.lastPressTime <= static_cast<Time>(kDoubleClickSeconds * 1000);
            // Each press is compared with the one before it, not with the first of the run.
            // Presses of one button at 1000, 1400 and 1800 ms in one place count 1, 2 and 3; one
            // at 2400 ms starts again at 1.
            c.clickCount = (near && soon && c.lastPressButton == in.button && c.clickCount > 0) ? c.clickCount + 1 : 1;
            c.lastPressTime = b.time;
            c.lastPressButton = in.button;
            c.lastPressX = b.x;
            c.lastPressY = b.y;
            in.kind = X11InputEvent::Kind::MouseDown;
        } else {
            in.kind = X11InputEvent::Kind::MouseUp;
        }
        // A release carries the count of the latest press, so both halves of a double click report
        // 2.
        in.clickCount = c.clickCount;
        out.push_back(in);
        return;
    }
    case MotionNotify: {
        const XMotionEvent& m = event.xmotion;
        in.kind = X11InputEvent::Kind::MouseMoved;
        in.x = m.x;
        in.y = m.y;
        in.modifierFlags = ModifierFlags(m.state);
        in.timestamp = static_cast<double>(m.time) / 1000.0;
        in.buttonHeld = (m.state & (Button1Mask | Button2Mask | Button3Mask)) != 0;
        // With several buttons down, left goes before right and right before middle. X numbers the
        // middle button 2 and the right one 3.
        in.button = (m.state & Button1Mask) ? 1 : (m.state & Button3Mask) ? 3 : (m.state & Button2Mask) ? 2 : 0;
        out.push_back(in);
        return;
    }
    case LeaveNotify:
        in.kind = X11InputEvent::Kind::PointerLeft;
        in.x = event.xcrossing.x;
        in.y = event.xcrossing.y;
        in.timestamp = static_cast<double>(event.xcrossing.time) / 1000.0;
        out.push_back(in);
        return;
    case KeyPress:
    case KeyRelease: {
        XKeyEvent& k = event.xkey;
        char buffer[32] = {};
        KeySym sym = 0;
        // XLookupString does not end the text with a zero; the returned length n says how much of
        // the buffer is used.
        int n = XLookupString(&k, buffer, sizeof buffer - 1, &sym, nullptr);
        XKeyEvent plain = k;
        // Shift stays set, so a second lookup gives the text without Control, Option and Command.
        // Control+C gives "\x03" in characters and "c" here; Shift+A gives "A" in both.
        plain.state &= ~(ControlMask | Mod1Mask | Mod4Mask);
        char plainBuffer[32] = {};
        KeySym plainSym = 0;
        int m = XLookupString(&plain, plainBuffer, sizeof plainBuffer - 1, &plainSym, nullptr);
        in.kind = event.type == KeyPress ? X11InputEvent::Kind::KeyDown : X11InputEvent::Kind::KeyUp;
        in.modifierFlags = ModifierFlags(k.state);
        // Index 0 is the key's unshifted symbol, so the code names the key and not the character:
        // '1' and '!' both give 18.
        in.keyCode = KeyCodeForKeySym(XLookupKeysym(&k, 0));
        in.characters = CharactersForKeySym(sym, std::string(buffer, n > 0 ? static_cast<std::size_t>(n) : 0));
        in.charactersIgnoringModifiers =
            CharactersForKeySym(plainSym, std::string(plainBuffer, m > 0 ? static_cast<std::size_t>(m) : 0));
        in.timestamp = static_cast<double>(k.time) / 1000.0;
        in.x = k.x;
        in.y = k.y;
        out.push_back(in);
        return;
    }
    case ClientMessage:
        if (event.xclient.message_type == c.wmProtocols &&
            static_cast<Atom>(event.xclient.data.l[0]) == c.wmDeleteWindow) {
            // The request is only passed on; the X window stays until its backend is destroyed.
            in.kind = X11InputEvent::Kind::CloseRequest;
            out.push_back(in);
        }
        return;
    default:
        return;
    }
}

} // namespace

namespace X11Display {

bool IsOpen()
{
    return TheConnection().display != nullptr;
}

bool Open()
{
    Connection& c = TheConnection();
    if (c.display) return true;
    c.display = XOpenDisplay(nullptr);
    if (!c.display) {
        // Each later call tries to connect again, but only the first failure is logged.
        if (!c.failedOnce) {
            const char* name = std::getenv("DISPLAY");
            NSLog("AppKit: cannot open the X display \"%s\"", name ? name : "");
        }
        c.failedOnce = true;
        return false;
    }
    // False makes the server create an atom it does not have yet, instead of returning none.
    c.wmProtocols = XInternAtom(c.display, "WM_PROTOCOLS", False);
    c.wmDeleteWindow = XInternAtom(c.display, "WM_DELETE_WINDOW", False);
    c.netWmState = XInternAtom(c.display, "_NET_WM_STATE", False);
    c.netWmStateAbove = XInternAtom(c.display, "_NET_WM_STATE_ABOVE", False);
    c.netWmWindowOpacity = XInternAtom(c.display, "_NET_WM_WINDOW_OPACITY", False);
    static char blank[8] = {};
    Window root = DefaultRootWindow(c.display);
    // One bitmap serves as both picture and mask. No mask bit is set, so the cursor shows no
    // pixel.
    Pixmap pixmap = XCreateBitmapFromData(c.display, root, blank, 8, 8);
    XColor black{};
    c.blankCursor = XCreatePixmapCursor(c.display, pixmap, pixmap, &black, &black, 0, 0);
    // The cursor does not need the bitmap once it has been created.
    XFreePixmap(c.display, pixmap);
    return true;
}

void Pump(std::deque<X11InputEvent>& events)
{
    Connection& c = TheConnection();
    if (!c.display) return;
    // XPending also sends buffered requests and reads what has arrived, so the loop ends when the
    // queue and the socket are both empty. Records already in events are kept.
    while (XPending(c.display) > 0) {
        XEvent event;
        XNextEvent(c.display, &event);
        Translate(c, event, events);
    }
}

void Wait(double seconds)
{
    Connection& c = TheConnection();
    // Events that Xlib has already read into its queue would not wake poll, so they are checked
    // first.
    if (!c.display || XPending(c.display) > 0) return;
    pollfd fd{ConnectionNumber(c.display), POLLIN, 0};
    // Rounded up so that a short wait does not become none: 0.0004 seconds gives 1 ms. Zero or
    // less only polls.
    int ms = seconds <= 0 ? 0 : static_cast<int>(std::ceil(seconds * 1000.0));
    poll(&fd, 1, ms);
}

void Sync()
{
    Connection& c = TheConnection();
    // False keeps the queued events for Pump.
    if (c.display) XSync(c.display, False);
}

} // namespace X11Display

std::unique_ptr<WindowBackend> MakeX11Backend(NSWindow* owner, int x, int y, int width, int height)
{
    if (!X11Display::Open()) return nullptr;
    // y is the window's bottom edge from the bottom of the screen; X counts the top
    // edge from the top.
    Display* d = TheConnection().display;
    // On a screen 1080 pixels high, a window with y 100 and height 300 has its top at 1080 - 400 =
    // 680.
    int top = DisplayHeight(d, DefaultScreen(d)) - (y + height);
    return std::make_unique<X11Backend>(owner, x, top, width, height);
}

} // namespace AppKitDetail
