// The line commands of `tkhost edit --control`, read from a file descriptor (standard
// input) on a thread of their own and carried out on the main thread's run loop, one
// after the other, while the editor and the render go on. Each command answers one line
// on the output, or a block of lines closed by "ok", or "error: <why>":
//
//   views               one line per view of the window, depth first from its content
//                       view: depth, class, frame in window pixels from the top left
//                       (as in a screenshot: x y width height), shown or hidden, and
//                       "param ID" for a view the editor binds to a parameter
//   get ID              the parameter's value and its display string
//   set ID VALUE        sets it as host automation does, announced to every listener
//   props               kit name, pad names, global volume, global MIDI channel
//   note PAD VELOCITY   plays the pad (0 to 2) at the velocity (1 to 127) for a moment
//   shot FILE           the window's contents as a PNG file
//   wait SECONDS        answers when the time is up; later commands wait their turn
//   quit                ends the program (so does the end of the input)
//
// With --carbon "the window" is the panel the host-window view shows the editor in, and
// three more act on the host window the view was created in:
//   show, hide          shows or hides it; answers "host window S, panel S" (S: shown
//                       or hidden), the panel following the host window
//   close               what its close box does; the panel closes with it and the
//                       program ends
#pragma once

#include <AudioUnit/AudioUnit.h>

#include <CoreFoundation/CoreFoundation.h>

#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

class NSView;

namespace tkhost {

class CarbonEditor;
class EditorSurface;
class RunLoopTimer;

class ControlChannel {
public:
    struct Context {
        AudioUnit unit = nullptr;
        EditorSurface* window = nullptr;
        NSView* editor = nullptr;       // the view the factory gave, asked for parameter bindings
        std::function<void()> quit;     // ends the run
        CarbonEditor* hostWindow = nullptr; // --carbon: what show, hide and close act on
    };

    // Starts reading input at once; commands run when the main run loop runs.
    ControlChannel(Context context, int input, std::ostream& out);
    // Stops the reader and drops what has not run.
    ~ControlChannel();
    ControlChannel(const ControlChannel&) = delete;
    ControlChannel& operator=(const ControlChannel&) = delete;

private:
    void Read();
    void Queue(std::string line, bool end);
    static void Perform(void* info);
    void RunPending();
    void Run(const std::string& line);
    void Answer(const std::string& line);

    void Views(NSView* view, int depth, double windowHeight);
    void Get(const std::vector<std::string>& words);
    void Set(const std::vector<std::string>& words);
    void Props();
    void Note(const std::vector<std::string>& words);
    void Shot(const std::vector<std::string>& words);
    void Wait(const std::vector<std::string>& words);
    void HostWindow(const std::string& command);

    Context mContext;
    int mInput;
    std::ostream& mOut;
    int mStopPipe[2] = {-1, -1};
    std::thread mReader;
    std::mutex mMutex;              // guards mLines and mInputEnded
    std::deque<std::string> mLines; // read, not yet run
    bool mInputEnded = false;
    CFRunLoopRef mRunLoop = nullptr;
    CFRunLoopSourceRef mSource = nullptr;
    bool mWaiting = false;          // a wait is under way
    bool mQuitting = false;
    std::unique_ptr<RunLoopTimer> mWaitTimer;
    std::shared_ptr<bool> mAlive = std::make_shared<bool>(true); // for work queued on the run loop
    std::vector<std::unique_ptr<RunLoopTimer>> mNoteOffs;
};

} // namespace tkhost
