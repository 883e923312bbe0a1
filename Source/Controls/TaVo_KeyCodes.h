// The virtual key codes of the keys the fields handle themselves (NSEvent keyCode:
// the key's position, whatever the layout or modifiers).
#pragma once

inline constexpr unsigned short kKeyCodeReturn = 36;
inline constexpr unsigned short kKeyCodeTab = 48;
inline constexpr unsigned short kKeyCodeEscape = 53;
inline constexpr unsigned short kKeyCodeEnter = 76; // the keypad's
inline constexpr unsigned short kKeyCodeLeftArrow = 123;
inline constexpr unsigned short kKeyCodeRightArrow = 124;
inline constexpr unsigned short kKeyCodeDownArrow = 125;
inline constexpr unsigned short kKeyCodeUpArrow = 126;
