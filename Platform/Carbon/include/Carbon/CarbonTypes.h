// The basic types and status codes of the window-based toolbox: rectangles in
// screen points (top left origin, y growing downward), the opaque references to
// windows, controls, events and their targets, and the codes its calls answer.
#pragma once

#include <AudioUnit/AUComponent.h>

#include <CoreGraphics/CGGeometry.h>

#include <cstddef>

using ItemCount = std::size_t;
using ByteCount = std::size_t;

struct Rect {
    SInt16 top;
    SInt16 left;
    SInt16 bottom;
    SInt16 right;
};

using HIPoint = CGPoint;
using HISize = CGSize;
using HIRect = CGRect;

struct OpaqueWindowPtr;
using WindowRef = OpaqueWindowPtr*;
struct OpaqueControlRef;
using ControlRef = OpaqueControlRef*;
struct OpaqueEventTargetRef;
using EventTargetRef = OpaqueEventTargetRef*;
struct OpaqueEventRef;
using EventRef = OpaqueEventRef*;
struct OpaqueEventHandlerRef;
using EventHandlerRef = OpaqueEventHandlerRef*;
struct OpaqueEventHandlerCallRef;
using EventHandlerCallRef = OpaqueEventHandlerCallRef*;

// Status codes of the toolbox (noErr and the audio-unit codes come with AUComponent.h).
enum : OSStatus {
    paramErr = -50,
    errInvalidWindowRef = -5600,
    eventHandlerAlreadyInstalledErr = -9866,
    eventInternalErr = -9868,
    eventParameterNotFoundErr = -9870,
    eventNotHandledErr = -9874,
    errControlIsNotEmbedder = -30590,
    errInvalidControl = -30584,
};
