#pragma once
// What the keeper of input (InputHold.cpp) reads and changes in a window-system event, as the
// platform hands it to Qt: which events are the user's input, what they are aimed at, where
// they point, and whether they press, hold or let go. Only InputHold.cpp includes this: it is
// written against QtGui's private window-system interface.
#include <QPointF>
#include <memory>
#include <optional>

#include <qpa/qwindowsysteminterface_p.h>

class QWindow;

namespace shared::WindowSystemInput {

using Event = QWindowSystemInterfacePrivate::WindowSystemEvent;

// A copy of the user's input as the platform handed it over, before Qt has made anything of
// it. Null for the close (it is heard at once), for Qt's own shortcut-override question and
// for whatever is not input.
std::unique_ptr<Event> CopyOfInput(const Event& e);

// The window an event is aimed at; null for one aimed at none (a pen coming into range).
QWindow* TargetOf(const Event& e);

// Where in `window` a pointer event was made (window coordinates), when it carries a point.
std::optional<QPointF> PointOf(const Event& e, const QWindow* window);

// Moves the points of a pointer event by `local` in its window and `global` on the screen.
void MovePoints(Event& e, QPointF local, QPointF global);

// The kinds of pointer that are pressed and let go: a mouse button, a finger, a pen.
enum class Pointer { None, Mouse, Touch, Pen };
Pointer PointerOf(const Event& e);

// Whether a mouse button, a finger or the pen is down once the event has been handled.
bool HeldDownAfter(const Event& e);

// An event whose control, gone during a wait, takes it with it: a wheel turn or a context menu
// asked for at a point. A press is judged with the whole of it.
bool DroppedWithItsControl(const Event& e);

}  // namespace shared::WindowSystemInput
