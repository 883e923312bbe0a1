// What the tkhost edit tests know of the stand-in editor (StandInEditor.cpp).
#pragma once

// The view's size, in points (and pixels).
inline constexpr double kStandInWidth = 480;
inline constexpr double kStandInHeight = 300;
// The control bound to a parameter: "01:Tuning", in a panel at the top of the view.
inline constexpr unsigned kStandInBoundParameter = 4;
// The panel's frame in the view (x, y from the bottom left, width, height), and the
// control's in the panel.
inline constexpr double kStandInPanel[4] = {10, 150, 460, 140};
inline constexpr double kStandInControl[4] = {20, 20, 200, 40};
// A hidden panel at the bottom left.
inline constexpr double kStandInHiddenPanel[4] = {10, 10, 100, 50};
// The meter at the bottom right (x, y from the bottom left, width, height): lit from
// its left edge for the louder output channel's peak (0 to 1 of full scale, held
// there) at the last poll, the rest dark. It changes as the polling timer runs while
// the instrument plays.
inline constexpr double kStandInMeter[4] = {360, 10, 110, 20};
inline constexpr unsigned char kStandInMeterLitGreen = 230; // the lit part: (0.2, 0.9, 0.3)
// The parameter the stand-in follows ("Velocity Curve"): each change it hears shows in
// its colour and presses its control, which then sends what a control of the editor
// sends: a begin gesture, the tuning one semitone up, an end gesture, and the kit name.
inline constexpr unsigned kStandInWatchedParameter = 297;
inline constexpr const char* kStandInKitName = "Stand-in";
