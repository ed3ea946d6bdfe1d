#pragma once
// Input that arrives while the program waits for the bus is kept, not dropped.
#include <cstddef>

class QObject;
class QWindow;

namespace shared {

// While an operation waits for the bus it lets the window system in after each pass, so
// that the window repaints and a close request reaches it. Every click, key, wheel turn,
// touch and pen stroke that comes meanwhile is kept where the window system hands it to Qt,
// before Qt makes anything of it (double clicks, shortcuts, mouse events from touch, hover),
// in the order it came. Once the operation has returned to the event loop the kept input
// goes through Qt's own handling, with its own times, as if it had just come: as if the
// window had simply been busy. Only what the wait itself changed is made up for, once,
// before any of it acts: a kept pointer event acts on the control it was made on, at the
// same spot of it, even if the window was moved or resized meanwhile; one whose control was
// hidden or deleted is dropped with the rest of its press. A modal box that comes up during
// a wait gets its own input at once; input kept for a window behind a box waits until the
// box is gone. Kept input that follows an event starting a loop of its own (a drag, a
// dialog) goes on inside that loop.
namespace InputHold {

// Handles what is pending, keeping user input back and dropping the ticks of `owner`'s
// own timers (they come again after the operation).
void ProcessEventsHoldingInput(QObject* owner);

// True while a wait lets events in, or kept input is still to be delivered: a close asked
// now belongs after what the operation under way and the kept input do.
bool Busy();

// Queues a close request for `window` behind the kept input. It is sent to the window as
// the window system sends it, once its turn comes.
void DeferClose(QWindow* window);

// True from a close of `window` asked inside a wait until the operation that waited has
// returned to the event loop: that operation ends as a close requires. What the kept input
// starts afterwards, before the close's turn, runs as it would without it.
bool CloseAsked(const QWindow* window);

// How many events are kept (tests).
size_t HeldCount();

}  // namespace InputHold

}  // namespace shared
