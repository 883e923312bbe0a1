// The style's gradients and colours and the image manager's images, by name and
// accessor in the order the look lists them, for the tests and the gallery.
#pragma once

#include "TaVo_GUIStyle.h"
#include "TaVo_ImageManager.h"

#include <utility>

using GradientAccessor = TaVo_Gradient* (TaVo_GUIStyle::*)() const noexcept;
using ColourAccessor = NSColor* (TaVo_GUIStyle::*)() const noexcept;
using ImageAccessor = NSImage* (TaVo_ImageManager::*)() const noexcept;

// Each entry holds a pointer to a member function, not a gradient, so the table is a compile-time
// constant that needs no style object; a caller applies it as (style->*accessor)() and gets
// whatever that style returns at that moment. The accessor must be const and noexcept to match the
// pointer type. Each name is the accessor's without its "Gradient" ending, as "sliderKnob" for
// sliderKnobGradient, but the compiler does not check the pairing, so a wrong string would only
// mislabel a result. The array takes its length from the list, so a range-based loop picks up a
// new entry by itself.
inline constexpr std::pair<const char*, GradientAccessor> kStyleGradients[] = {
    {"toolbar", &TaVo_GUIStyle::toolbarGradient},       {"rectFill", &TaVo_GUIStyle::rectFillGradient},
    {"graphicView", &TaVo_GUIStyle::graphicViewGradient}, {"pad", &TaVo_GUIStyle::padGradient},
    {"button", &TaVo_GUIStyle::buttonGradient},         {"highlight", &TaVo_GUIStyle::highlightGradient},
    {"slider", &TaVo_GUIStyle::sliderGradient},         {"splitSlider", &TaVo_GUIStyle::splitSliderGradient},
    {"sliderKnob", &TaVo_GUIStyle::sliderKnobGradient}, {"bubbleSlider", &TaVo_GUIStyle::bubbleSliderGradient},
    {"meter", &TaVo_GUIStyle::meterGradient},           {"blueLightOn", &TaVo_GUIStyle::blueLightOnGradient},
    {"blueLightOff", &TaVo_GUIStyle::blueLightOffGradient}};

// Names here drop the "Color" ending in the same way. They are unique only within one table: "pad"
// stands in both this one and the gradients, so a lookup or label that mixes the two needs the
// kind as well. Case counts too, since the colour is "toolBar" and the gradient "toolbar".
inline constexpr std::pair<const char*, ColourAccessor> kStyleColours[] = {
    {"background", &TaVo_GUIStyle::backgroundColor},     {"sectionFill", &TaVo_GUIStyle::sectionFillColor},
    {"sectionFrame", &TaVo_GUIStyle::sectionFrameColor}, {"tabOn", &TaVo_GUIStyle::tabOnColor},
    {"tabOff", &TaVo_GUIStyle::tabOffColor},             {"menu", &TaVo_GUIStyle::menuColor},
    {"toolBar", &TaVo_GUIStyle::toolBarColor},           {"label", &TaVo_GUIStyle::labelColor},
    {"numberBox", &TaVo_GUIStyle::numberBoxColor},       {"clipLED", &TaVo_GUIStyle::clipLEDColor},
    {"controlFill", &TaVo_GUIStyle::controlFillColor},   {"graphicFill", &TaVo_GUIStyle::graphicFillColor},
    {"graphicStroke", &TaVo_GUIStyle::graphicStrokeColor}, {"dragHandle", &TaVo_GUIStyle::dragHandleColor},
    {"graphicGuide", &TaVo_GUIStyle::graphicGuideColor}, {"pad", &TaVo_GUIStyle::padColor},
    {"buttonHighlight", &TaVo_GUIStyle::buttonHighlightColor}, {"frame1", &TaVo_GUIStyle::frame1Color},
    {"frame2", &TaVo_GUIStyle::frame2Color},             {"frameHiLite", &TaVo_GUIStyle::frameHiLiteColor},
    {"targetOn", &TaVo_GUIStyle::targetOnColor},         {"targetOff", &TaVo_GUIStyle::targetOffColor},
    {"genericInactive", &TaVo_GUIStyle::genericInactiveColor}, {"masterMeter", &TaVo_GUIStyle::masterMeterColor},
    {"alternateMeter", &TaVo_GUIStyle::alternateMeterColor}};

// In the order of TaVo_ImageManager::imageNames().
inline constexpr ImageAccessor kImages[] = {
    &TaVo_ImageManager::folderImage,          &TaVo_ImageManager::tarvokinelleLogoImage,
    &TaVo_ImageManager::pvLogoImage,          &TaVo_ImageManager::pvAlertImage,
    &TaVo_ImageManager::lfoSmallSineImage,    &TaVo_ImageManager::lfoSmallTriangleImage,
    &TaVo_ImageManager::lfoSmallSquareImage,  &TaVo_ImageManager::lfoSmallRampUpImage,
    &TaVo_ImageManager::lfoSmallRampDownImage, &TaVo_ImageManager::lfoSmallRandomImage,
    &TaVo_ImageManager::powerButtonOnImage,   &TaVo_ImageManager::powerButtonOffImage,
    &TaVo_ImageManager::midiKeyImage};
