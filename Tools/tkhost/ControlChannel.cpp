/*
 * Turns lines of text from a file descriptor into actions on an Audio Unit, its editor view and
 * its window. A reader thread splits the input into lines and queues them under a mutex, then
 * signals a run loop source. That source brings RunPending onto the thread that built the channel,
 * where Run picks a handler and the answers are written. mWaiting and mQuitting, used on that
 * thread without a lock, stop the draining of the queue; the timer of a wait starts it again. The
 * end of the input acts as a quit behind the lines already queued.
 */
#include "ControlChannel.h"

#include "CarbonEditor.h"
#include "EditTracer.h"
#include "EditorSurface.h"
#include "RunLoopTimer.h"

#include <TarvokinelleProperties.h>

#include <Host/StatusName.h>

#include <AudioToolbox/AudioUnitUtilities.h>
#include <AudioUnit/AUViewParameterBinding.h>
#include <AudioUnit/AudioUnitProperties.h>

#include <AppKit/NSView.h>
#include <AppKit/NSWindow.h>

#include <CoreFoundation/CFPlatform.h>
#include <CoreFoundation/CFRef.h>

#include <Foundation/NSException.h>
#include <Foundation/NSString.h>

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <poll.h>
#include <sstream>
#include <unistd.h>

namespace tkhost {

namespace {

using namespace TarvokinelleProperty;

// How long a note from the note command sounds before its note-off.
constexpr double kNoteSeconds = 0.25;
// One day, 24 * 60 * 60 seconds. The error text in Wait spells the number out, so the two change
// together.
constexpr double kMaxWaitSeconds = 86400.0;

// Splits at white space with no quoting: "shot my file.png" gives three words and fails the count
// in Shot. A carriage return before the newline disappears the same way, and a blank line gives no
// words.
std::vector<std::string> Words(const std::string& line)
{
    std::vector<std::string> words;
    std::istringstream in(line);
    for (std::string word; in >> word;) words.push_back(word);
    return words;
}

// True only if the whole text is a decimal number within low and high: "12x" fails because parsing
// stops at the x. An overflow shows only in errno, hence the reset first. out is written even on
// failure, so callers use it only after true.
bool ParseWhole(const std::string& text, long long low, long long high, long long& out)
{
    errno = 0;
    char* end = nullptr;
    out = std::strtoll(text.c_str(), &end, 10);
    return !text.empty() && end == text.c_str() + text.size() && errno == 0 && out >= low && out <= high;
}

// strtod also reads "inf" and "nan", which isfinite turns away; "1e999" fails through errno.
bool ParseFinite(const std::string& text, double& out)
{
    errno = 0;
    char* end = nullptr;
    out = std::strtod(text.c_str(), &end);
    return !text.empty() && end == text.c_str() + text.size() && errno == 0 && std::isfinite(out);
}

// Six significant digits, without trailing zeros: 0.5 gives "0.5", 1234567 gives "1.23457e+06".
std::string Number(double value)
{
    char text[32];
    std::snprintf(text, sizeof text, "%g", value);
    return text;
}

} // namespace

ControlChannel::ControlChannel(Context context, int input, std::ostream& out)
    : mContext(std::move(context)), mInput(input), mOut(out)
{
    // Kept because the reader has to wake this loop from its own thread.
    mRunLoop = CFRunLoopGetCurrent();
    CFRunLoopSourceContext source{};
    // A plain pointer with no retain callback, so the source has to be invalidated before the
    // channel is gone.
    source.info = this;
    source.perform = &ControlChannel::Perform;
    mSource = CFRunLoopSourceCreate(kCFAllocatorDefault, 0, &source);
    CFRunLoopAddSource(mRunLoop, mSource, kCFRunLoopCommonModes);
    if (pipe(mStopPipe) != 0) mStopPipe[0] = mStopPipe[1] = -1;
    // Started last: the reader uses the run loop, the source and the stop pipe set up above.
    mReader = std::thread([this] { Read(); });
}

ControlChannel::~ControlChannel()
{
    *mAlive = false;
    // The reader sleeps in poll without a timeout; this byte wakes it so that the join can finish
    // while the input is still open.
    if (mStopPipe[1] >= 0) {
        const char stop = 0;
        (void)!write(mStopPipe[1], &stop, 1);
    }
    // Joined before the pipe is closed and the source released, since the reader uses both.
    if (mReader.joinable()) mReader.join();
    for (int fd : mStopPipe)
        if (fd >= 0) close(fd);
    CFRunLoopSourceInvalidate(mSource);
    CFRelease(mSource);
}

// Reader thread: lines from the input until it ends or the channel goes.
void ControlChannel::Read()
{
    std::string pending;
    char buffer[4096];
    for (;;) {
        pollfd fds[2] = {{mInput, POLLIN, 0}, {mStopPipe[0], POLLIN, 0}};
        // Without a stop pipe only the input is polled, and fds[1].revents keeps its initial 0.
        if (poll(fds, mStopPipe[0] >= 0 ? 2 : 1, -1) < 0) {
            if (errno == EINTR) continue;
            break;
        }
        // Looked at before the input, and returns without queuing an end, so tearing the channel
        // down does not act as a quit.
        if (fds[1].revents) return;
        if (!fds[0].revents) continue;
        const ssize_t n = read(mInput, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        pending.append(buffer, static_cast<std::size_t>(n));
        // One read may bring several lines or part of one: "get 1\nse" queues "get 1" and keeps
        // "se" for the next read.
        for (std::size_t end; (end = pending.find('\n')) != std::string::npos;) {
            Queue(pending.substr(0, end), false);
            pending.erase(0, end + 1);
        }
    }
    // A last line without a newline still runs, ahead of the end.
    if (!pending.empty()) Queue(pending, false);
    Queue("", true);
}

void ControlChannel::Queue(std::string line, bool end)
{
    {
        std::lock_guard<std::mutex> lock(mMutex);
        if (end) mInputEnded = true;
        else mLines.push_back(std::move(line));
    }
    // Signalling only marks the source; a sleeping loop also needs the wake-up. Several signals
    // may lead to a single call, which is why RunPending drains the queue instead of taking one
    // line.
    CFRunLoopSourceSignal(mSource);
    CFRunLoopWakeUp(mRunLoop);
}

void ControlChannel::Perform(void* info) { static_cast<ControlChannel*>(info)->RunPending(); }

void ControlChannel::RunPending()
{
    // Tested again after each command: with "wait 1" and "get 3" queued, the wait sets mWaiting
    // and "get 3" stays in the queue until the timer fires.
    while (!mWaiting && !mQuitting) {
        std::string line;
        {
            // Held only while a line is taken, so the reader can go on queuing during a slow
            // command.
            std::lock_guard<std::mutex> lock(mMutex);
            if (mLines.empty()) {
                // The end counts only once the queue is empty.
                if (!mInputEnded) return;
                line = "quit";
            } else {
                line = std::move(mLines.front());
                mLines.pop_front();
            }
        }
        NSCatchAndLog("control command", [&] { Run(line); });
    }
}

void ControlChannel::Answer(const std::string& line) { mOut << line << '\n' << std::flush; }

void ControlChannel::Run(const std::string& line)
{
    const std::vector<std::string> words = Words(line);
    if (words.empty()) return;
    const std::string& command = words[0];
    // Whatever the host does for a command is the host's, not the editor's.
    EditTracer::HostCall hostCall;
    // Commands without arguments check the word count here, so "views 2" ends as an unknown
    // command; those with arguments check theirs in the handler and answer with their own usage.
    if (command == "views" && words.size() == 1) {
        NSWindow* window = mContext.window->Window();
        NSView* content = window ? window->contentView() : nil;
        if (content) Views(content, 0, content->frame().size.height);
        Answer("ok");
    } else if (command == "get") {
        Get(words);
    } else if (command == "set") {
        Set(words);
    } else if (command == "props" && words.size() == 1) {
        Props();
    } else if (command == "note") {
        Note(words);
    } else if (command == "shot") {
        Shot(words);
    } else if (command == "wait") {
        Wait(words);
    } else if ((command == "show" || command == "hide" || command == "close") && words.size() == 1) {
        HostWindow(command);
    } else if (command == "quit" && words.size() == 1) {
        Answer("ok");
        // Set before the callback, so no further line is taken even if the callback runs the run
        // loop.
        mQuitting = true;
        if (mContext.quit) mContext.quit();
    } else {
        Answer("error: unknown command '" + line +
               "' (views, get, set, props, note, shot, wait, quit; with --carbon show, hide, close)");
    }
}

// Window coordinates count from the bottom, so y is flipped: in a content view 400 high, a view at
// y 300 with height 50 is printed at 400 - 300 - 50 = 50. Subviews of hidden views are listed too.
void ControlChannel::Views(NSView* view, int depth, double windowHeight)
{
    const NSRect frame = view->convertRectToView(view->bounds(), nil);
    // Wider than a 32-bit identifier, so -1 can stand for no parameter.
    SInt64 parameter = -1;
    NSCatchAndLog("parameterIDForView:", [&] { parameter = AUViewParameterIDForView(mContext.editor, view); });
    std::ostringstream text;
    text << depth << " " << view->getClass()->name() << " " << Number(frame.origin.x) << " "
         << Number(windowHeight - frame.origin.y - frame.size.height) << " " << Number(frame.size.width) << " "
         << Number(frame.size.height) << (view->isHidden() ? " hidden" : " shown");
    if (parameter >= 0) text << " param " << parameter;
    Answer(text.str());
    for (NSView* subview : view->subviewList()) Views(subview, depth + 1, windowHeight);
}

void ControlChannel::Get(const std::vector<std::string>& words)
{
    long long id = 0;
    // The limit is the largest 32-bit identifier, so the casts below lose nothing.
    if (words.size() != 2 || !ParseWhole(words[1], 0, 0xFFFFFFFFll, id)) {
        Answer("error: get ID (a parameter identifier)");
        return;
    }
    AudioUnitParameterValue value = 0;
    const OSStatus status = AudioUnitGetParameter(mContext.unit, static_cast<AudioUnitParameterID>(id),
                                                  kAudioUnitScope_Global, 0, &value);
    if (status != noErr) {
        Answer("error: parameter " + words[1] + ": " + Host::DescribeStatus(status));
        return;
    }
    // The request points at the local value, and the returned string is the caller's to release.
    // Without a string the answer is the number alone.
    AudioUnitParameterStringFromValue request{static_cast<AudioUnitParameterID>(id), &value, nullptr};
    UInt32 size = sizeof request;
    std::string display;
    if (AudioUnitGetProperty(mContext.unit, kAudioUnitProperty_ParameterStringFromValue, kAudioUnitScope_Global, 0,
                             &request, &size) == noErr &&
        request.outString) {
        display = CFPlatform::ToStdString(request.outString);
        CFRelease(request.outString);
    }
    Answer(Number(value) + (display.empty() ? "" : " " + display));
}

void ControlChannel::Set(const std::vector<std::string>& words)
{
    long long id = 0;
    double value = 0;
    if (words.size() != 3 || !ParseWhole(words[1], 0, 0xFFFFFFFFll, id) || !ParseFinite(words[2], value)) {
        Answer("error: set ID VALUE (a parameter identifier and a number)");
        return;
    }
    const AudioUnitParameter parameter{mContext.unit, static_cast<AudioUnitParameterID>(id), kAudioUnitScope_Global, 0};
    // The null listener and object name no sender, so no listener is passed over as the source of
    // the change.
    const OSStatus status = AUParameterSet(nullptr, nullptr, &parameter, static_cast<AudioUnitParameterValue>(value), 0);
    Answer(status == noErr ? "ok" : "error: set " + words[1] + ": " + Host::DescribeStatus(status));
}

void ControlChannel::Props()
{
    CFStringRef kitName = nullptr; // borrowed: the instrument keeps it
    UInt32 size = sizeof kitName;
    const bool haveKit = AudioUnitGetProperty(mContext.unit, kProperty_KitName, kAudioUnitScope_Global, 0, &kitName,
                                              &size) == noErr;
    // The kit and pad lines appear even when no name can be read, with nothing after the label;
    // volume and channel lines are left out on failure.
    Answer("kit " + (haveKit && kitName ? CFPlatform::ToStdString(kitName) : std::string()));
    for (SInt32 pad = 0; pad < 3; ++pad) {
        PV_PadNameProperty record{pad, nullptr};
        // The call may overwrite size, so it is set again before each request.
        size = sizeof record;
        const bool havePad =
            AudioUnitGetProperty(mContext.unit, kProperty_PartName, kAudioUnitScope_Global, 0, &record, &size) == noErr;
        Answer("pad " + std::to_string(pad) + " " +
               (havePad && record.mNameString ? CFPlatform::ToStdString(record.mNameString) : std::string()));
    }
    Float32 volume = 0;
    size = sizeof volume;
    if (AudioUnitGetProperty(mContext.unit, kProperty_GlobalVolume, kAudioUnitScope_Global, 0, &volume, &size) == noErr)
        Answer("volume " + Number(volume));
    UInt32 channel = 0;
    size = sizeof channel;
    if (AudioUnitGetProperty(mContext.unit, kProperty_GlobalMIDIChannel, kAudioUnitScope_Global, 0, &channel, &size) ==
        noErr)
        Answer("channel " + std::to_string(channel));
    Answer("ok");
}

void ControlChannel::Note(const std::vector<std::string>& words)
{
    long long pad = 0;
    long long velocity = 0;
    if (words.size() != 3 || !ParseWhole(words[1], 0, 2, pad) || !ParseWhole(words[2], 1, 127, velocity)) {
        Answer("error: note PAD VELOCITY (a pad from 0 to 2, a velocity from 1 to 127)");
        return;
    }
    PV_NoteTriggerProperty on{static_cast<UInt32>(pad), 1, static_cast<UInt32>(velocity)};
    const OSStatus status =
        AudioUnitSetProperty(mContext.unit, kProperty_NoteTrigger, kAudioUnitScope_Global, 0, &on, sizeof on);
    if (status != noErr) {
        Answer("error: note: " + Host::DescribeStatus(status));
        return;
    }
    // Kept until the channel goes: a timer is never let go from inside its own call.
    const AudioUnit unit = mContext.unit;
    // Captures copies of the unit and the record, not the channel. The note-off repeats the pad
    // and velocity with noteOn cleared, and is set up only once the note-on has succeeded.
    mNoteOffs.push_back(std::make_unique<RunLoopTimer>(kNoteSeconds, 0, [unit, on] {
        // The scope opened in Run has ended by the time the timer fires.
        EditTracer::HostCall hostCall;
        PV_NoteTriggerProperty off = on;
        off.noteOn = 0;
        AudioUnitSetProperty(unit, kProperty_NoteTrigger, kAudioUnitScope_Global, 0, &off, sizeof off);
    }));
    Answer("ok");
}

void ControlChannel::Shot(const std::vector<std::string>& words)
{
    if (words.size() != 2) {
        Answer("error: shot FILE (a PNG file to write)");
        return;
    }
    std::string error;
    Answer(mContext.window->WriteScreenshot(words[1], &error) ? "ok" : "error: " + error);
}

void ControlChannel::Wait(const std::vector<std::string>& words)
{
    double seconds = 0;
    if (words.size() != 2 || !ParseFinite(words[1], seconds) || seconds < 0 || seconds > kMaxWaitSeconds) {
        Answer("error: wait SECONDS (from 0 to 86400)");
        return;
    }
    // Makes the loop in RunPending stop once this returns. Even "wait 0" is answered from the
    // timer, not from here.
    mWaiting = true;
    mWaitTimer = std::make_unique<RunLoopTimer>(seconds, 0, [this] {
        mWaiting = false;
        Answer("ok");
        // The next commands run after this call has returned: one of them may be a
        // wait that replaces this timer.
        CFRunLoopPerformBlock(mRunLoop, kCFRunLoopCommonModes, [this, alive = mAlive] {
            // The block can outlive the channel. Its own share of the flag stays readable, and is
            // tested before anything of the channel is touched.
            if (*alive) RunPending();
        });
        CFRunLoopWakeUp(mRunLoop);
    });
}

void ControlChannel::HostWindow(const std::string& command)
{
    CarbonEditor* host = mContext.hostWindow;
    if (!host) {
        Answer("error: " + command + " acts on the host window of --carbon");
        return;
    }
    if (command == "close") {
        // A window that stays open leaves the channel taking commands. After a close mQuitting
        // stops it, and the quit callback is not called from here.
        if (!host->CloseHostWindow()) {
            Answer("error: the host window stayed open");
            return;
        }
        // The run ends with the window: nothing after this runs.
        Answer("ok");
        mQuitting = true;
        return;
    }
    if (command == "show") host->ShowHostWindow();
    else host->HideHostWindow();
    Answer(host->WindowStates());
}

} // namespace tkhost
