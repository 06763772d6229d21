#pragma once
// Work that the first picture of a window does not need (writing the desktop's
// file-type registration, opening the audio device): run once the window has
// painted for the first time, from the event loop, so that the start shows
// the window without waiting for it.
#include <functional>

class QWidget;

namespace tavir {

// Runs work once, just after the first paint of window or of a widget inside
// it; soon, from the event loop, when the window is on the screen already or
// minimised. Nothing runs when window is destroyed before.
void RunAfterFirstPaint(QWidget *window, std::function<void()> work);

}  // namespace tavir
