#pragma once
// Screens written against the Windows-era key codes (13 for Enter, 46 for Delete, 112 for F1 …)
// keep working: Qt keys and modifiers are translated to those codes at the widget edge.
#include <Qt>

namespace quarnel {

// The virtual-key code of a Qt key; 0 when the key has none.
int VirtualKeyFromQt(int qtKey);

// The Shift argument of KeyDown/KeyUp: 1 Shift, 2 Ctrl, 4 Alt.
int ShiftStateFromQt(Qt::KeyboardModifiers modifiers);

// The key-state flags of mouse messages: 1 left, 2 right, 4 Shift, 8 Ctrl, 16 middle.
int MouseKeyStateFromQt(Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers);

// 1 left, 2 right, 4 middle; 0 for any other button.
int MouseButtonCode(Qt::MouseButton button);

}  // namespace quarnel
