#pragma once

#include <QtGlobal>

class QKeyEvent;

// Windows virtual-key codes, as the windows keep their last key (`UltimaTecla`) and compare it.
namespace vk
{
constexpr quint16 BACK = 8;
constexpr quint16 TAB = 9;
constexpr quint16 CLEAR = 12;
constexpr quint16 RETURN = 13;
constexpr quint16 SHIFT = 16;
constexpr quint16 CONTROL = 17;
constexpr quint16 MENU = 18; // Alt
constexpr quint16 ESCAPE = 27;
constexpr quint16 SPACE = 32;
constexpr quint16 PRIOR = 33;
constexpr quint16 NEXT = 34;
constexpr quint16 END = 35;
constexpr quint16 HOME = 36;
constexpr quint16 LEFT = 37;
constexpr quint16 UP = 38;
constexpr quint16 RIGHT = 39;
constexpr quint16 DOWN = 40;
constexpr quint16 INSERT = 45;
constexpr quint16 DELETE_ = 46;
constexpr quint16 F1 = 112;

// The virtual-key code of a Qt key event: digits and letters as their upper-case character, F1..F24,
// the editing and navigation keys; 0 for any other key (punctuation has no fixed code).
quint16 codigo(const QKeyEvent *e);
} // namespace vk
