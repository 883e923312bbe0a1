// What a test editor bundle has made and not yet let go of; read through the
// bundle's exported TestEditorCurrentCounts.
#pragma once

inline constexpr double kTestEditorWidth = 320;
inline constexpr double kTestEditorHeight = 180;

struct TestEditorCounts {
    int liveFactories = 0;
    int liveViews = 0;
    int runningTimers = 0;
    int liveListeners = 0;
    int viewRequests = 0;
    int polls = 0;
    int heardEvents = 0;
};

inline constexpr const char* kTestEditorCountsSymbol = "TestEditorCurrentCounts";
using TestEditorCountsFunction = TestEditorCounts (*)();
