#include "InputHold.h"

#include <QApplication>
#include <QCoreApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QInputMethodEvent>
#include <QObject>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <QWindow>
#include <QtGlobal>
#include <algorithm>
#include <array>
#include <deque>
#include <memory>
#include <optional>
#include <vector>

#include <private/qguiapplication_p.h>

#include "TickBlocker.h"
#include "WindowSystemInput.h"

namespace shared {

namespace {

using Qpa = QWindowSystemInterfacePrivate;
namespace Wsi = WindowSystemInput;

// The top-level widget a window shows, if any.
QWidget* WidgetOfWindow(const QWindow* window) {
  if (!window) return nullptr;
  for (QWidget* top : QApplication::topLevelWidgets())
    if (top->windowHandle() == window) return top;
  return nullptr;
}

// The control under a point of a window, or the window's widget where no control is.
QWidget* ControlAt(const QWindow* window, QPointF point) {
  QWidget* top = WidgetOfWindow(window);
  if (!top) return nullptr;
  QWidget* child = top->childAt(point.toPoint());
  return child ? child : top;
}

// The control a pointer event was made on, and where that control stood then, in its window
// and on the screen. Once the wait is over it tells how far the control has moved meanwhile
// (the window moved or resized, or the operation moved it), or that it has gone.
class Anchor {
 public:
  struct Move {
    QPointF in_window;
    QPointF on_screen;
  };

  Anchor() = default;
  explicit Anchor(QWidget* control)
      : anchored_(true),
        control_(control),
        in_window_(control->mapTo(control->window(), QPointF(0, 0))),
        on_screen_(control->mapToGlobal(QPointF(0, 0))) {}

  // Nothing when the control was hidden or deleted.
  std::optional<Move> Moved() const {
    if (!anchored_) return Move{};
    if (!control_ || !control_->isVisible()) return std::nullopt;
    return Move{control_->mapTo(control_->window(), QPointF(0, 0)) - in_window_,
                control_->mapToGlobal(QPointF(0, 0)) - on_screen_};
  }

 private:
  bool anchored_ = false;
  QPointer<QWidget> control_;
  QPointF in_window_;
  QPointF on_screen_;
};

// A press of a mouse button, a finger or the pen, from the first event that held it down to
// the one that let go, whose start was kept: it acts whole, or not at all when the control it
// began on went during the wait.
struct Press {
  bool judged = false;
  bool dropped = false;
};

// One piece of kept input: a window-system event (a close among them), or text an input
// method sent straight to an object.
struct Held {
  std::unique_ptr<Qpa::WindowSystemEvent> event;
  bool aimed = false;  // at a window, which must still be there when its turn comes
  Anchor anchor;
  std::shared_ptr<Press> press;  // the kept press it is part of
  bool judged = false;           // against what the wait changed
  bool dropped = false;          // its control went during the wait
  QPointer<QObject> receiver;
  std::unique_ptr<QEvent> object_event;
  // A close asked inside a wait: the operation that waited ends as a close requires. Only
  // that one: the mark goes as soon as it has returned and kept input begins to move.
  bool ends_operation = false;

  QWindow* Window() const {
    if (event) return Wsi::TargetOf(*event);
    if (auto* window = qobject_cast<QWindow*>(receiver)) return window;
    if (auto* widget = qobject_cast<QWidget*>(receiver)) return widget->window()->windowHandle();
    return nullptr;
  }

  // Once, when the wait that kept it is over and before any of the input kept with it acts:
  // a pointer event follows its control to where the wait moved it. Whatever kept input moves
  // afterwards (a scroll, a tab switched) is the input's own doing, and later input meets it
  // as it would live.
  void Judge() {
    if (judged) return;
    judged = true;
    if (!event) return;
    const std::optional<Anchor::Move> moved = anchor.Moved();
    if (press) {
      // The first of a press to be judged is its start, which kept the press.
      if (!press->judged) press->dropped = !moved;
      press->judged = true;
    } else if (!moved) {
      dropped = Wsi::DroppedWithItsControl(*event);
    }
    if (moved && (!moved->in_window.isNull() || !moved->on_screen.isNull()))
      Wsi::MovePoints(*event, moved->in_window, moved->on_screen);
  }

  // False when what it was aimed at has gone or is hidden, or when its control went.
  bool Deliverable() const {
    if (dropped || (press && press->dropped)) return false;
    if (event) {
      QWindow* window = Wsi::TargetOf(*event);
      return !aimed || (window && window->isVisible());
    }
    if (!receiver) return false;
    QWindow* window = Window();
    return !window || window->isVisible();
  }

  void Deliver() {
    if (event) {
      // Through Qt's own handling of window-system input, as if it had just come.
      QGuiApplicationPrivate::processWindowSystemEvent(event.get());
    } else {
      QCoreApplication::sendEvent(receiver, object_event.get());
    }
  }
};

// True while a modal window is up that is neither `window` nor one of its owners.
bool BlockedByModal(const QWindow* window) {
  QWindow* modal = QGuiApplication::modalWindow();
  if (!modal) return false;
  return !window || (window != modal && !modal->isAncestorOf(window, QWindow::IncludeTransients));
}

// Kept input whose window a box blocks waits until the box is gone.
bool WaitsForABox(const Held& held) { return (held.aimed || held.receiver) && BlockedByModal(held.Window()); }

class Keeper : public QObject, public QWindowSystemEventHandler {
 public:
  Keeper() : QObject(QCoreApplication::instance()) {
    replay_.setSingleShot(true);
    replay_.setInterval(0);
    connect(&replay_, &QTimer::timeout, this, &Keeper::Replay);
    // Once the event loop runs again outside any wait, the operation that waited is over: what
    // came up during it is an ordinary window from then on.
    returned_.setSingleShot(true);
    connect(&returned_, &QTimer::timeout, this, [this] {
      if (depth_ == 0) opened_in_wait_.clear();
    });
    QCoreApplication::instance()->installEventFilter(this);
    Qpa::installWindowSystemEventHandler(this);
    if (Qpa::eventHandler != this) qWarning("Input cannot be kept during waits: another window-system handler is installed");
  }

  void ProcessEvents(QObject* owner) {
    const TickBlocker no_ticks(owner);
    ++depth_;
    struct Leave {
      Keeper& k;
      ~Leave() {
        if (--k.depth_ > 0) return;
        if (!k.held_.empty()) k.replay_.start(0);
        if (!k.opened_in_wait_.empty()) k.returned_.start(0);
      }
    } leave{*this};
    QCoreApplication::processEvents(QEventLoop::AllEvents);
  }

  bool Busy() const { return depth_ > 0 || (!held_.empty() && delivering_ == 0); }

  void DeferClose(QWindow* window) {
    Held close;
    close.event = std::make_unique<Qpa::CloseEvent>(window);
    close.aimed = true;
    close.judged = true;
    close.ends_operation = depth_ > 0;
    held_.push_back(std::move(close));
    if (depth_ == 0) replay_.start(0);
  }

  bool CloseAsked(const QWindow* window) const {
    if (!window) return false;
    for (const Held& h : held_)
      if (h.ends_operation && h.Window() == window) return true;
    return false;
  }

  size_t Count() const { return held_.size(); }

  // Every event the window system hands to Qt comes here first, in order.
  bool sendEvent(Qpa::WindowSystemEvent* event) override {
    // Whether a button, a finger or the pen is down, followed through all input as it comes.
    const Wsi::Pointer kind = Wsi::PointerOf(*event);
    PointerState* pointer = kind == Wsi::Pointer::None ? nullptr : &pointers_[static_cast<size_t>(kind)];
    const bool was_down = pointer && pointer->down;
    if (pointer) pointer->down = Wsi::HeldDownAfter(*event);

    bool kept = false;
    if ((event->type & Qpa::UserInputEvent) && event->type != Qpa::Close && Holds(Wsi::TargetOf(*event))) {
      if (auto copy = Wsi::CopyOfInput(*event)) {
        Keep(std::move(copy), pointer, was_down);
        kept = true;
      }
    }
    if (pointer && !kept && !was_down && pointer->down) {
      // A press that goes through now: what is kept of it later follows its control.
      pointer->press.reset();
      pointer->control = PointedControl(*event);
    }
    if (pointer && !pointer->down) {
      pointer->press.reset();
      pointer->control = nullptr;
    }
    return kept || QWindowSystemEventHandler::sendEvent(event);
  }

 protected:
  bool eventFilter(QObject* receiver, QEvent* event) override {
    const QEvent::Type type = event->type();
    if (receiver->isWindowType()) {
      auto* window = static_cast<QWindow*>(receiver);
      if (type == QEvent::WindowUnblocked && !held_.empty()) {
        replay_.start(0);  // a box has gone: what waited behind it may follow
      } else if (type == QEvent::Show && depth_ > 0) {
        opened_in_wait_.push_back({window, depth_});
      } else if (type == QEvent::Hide) {
        std::erase_if(opened_in_wait_, [window](const Opened& o) { return !o.window || o.window == window; });
      }
      return false;
    }
    // An input method sends its text to the focus object itself, not through the window system.
    // While kept input is handed on, what it sends is part of that (a key composed into text).
    if (type == QEvent::InputMethod && (depth_ > 0 || delivering_ == 0)) {
      auto* widget = qobject_cast<QWidget*>(receiver);
      if (Holds(widget ? widget->window()->windowHandle() : nullptr)) {
        Held text;
        text.receiver = receiver;
        text.object_event.reset(event->clone());
        text.judged = true;
        held_.push_back(std::move(text));
        if (depth_ == 0) replay_.start(0);
        return true;
      }
    }
    return false;
  }

 private:
  struct PointerState {
    bool down = false;
    std::shared_ptr<Press> press;  // the press under way, when its start was kept
    QPointer<QWidget> control;     // the control it began on
  };
  // A window that came up during a wait, such as a box a queued call opens there, with the
  // depth of the wait it came up in; until the operation that waited is over.
  struct Opened {
    QPointer<QWindow> window;
    int depth;
  };

  // Input aimed at `target` that comes now is kept: inside a wait, except what goes to a box
  // that came up during it, or to a window of the box's own such as a list it drops down (a box
  // gets its own input, as any box does; the windows it blocks wait); outside one, while kept
  // input that may act now waits for its turn, so that new input does not overtake it.
  bool Holds(const QWindow* target) const {
    if (depth_ > 0) {
      QWindow* box = QGuiApplication::modalWindow();
      if (!box || !target || BlockedByModal(target)) return true;
      return std::none_of(opened_in_wait_.begin(), opened_in_wait_.end(),
                          [&](const Opened& o) { return o.window == box && o.depth == depth_; });
    }
    return std::any_of(held_.begin(), held_.end(), [](const Held& h) { return !WaitsForABox(h); });
  }

  static QWidget* PointedControl(const Qpa::WindowSystemEvent& event) {
    QWindow* window = Wsi::TargetOf(event);
    const std::optional<QPointF> point = Wsi::PointOf(event, window);
    return point && window ? ControlAt(window, *point) : nullptr;
  }

  void Keep(std::unique_ptr<Qpa::WindowSystemEvent> event, PointerState* pointer, bool was_down) {
    Held held;
    held.aimed = Wsi::TargetOf(*event) != nullptr;
    // Kept behind earlier kept input with no wait about it: nothing has moved under it.
    held.judged = depth_ == 0;
    QWidget* control = PointedControl(*event);
    if (pointer) {
      if (!was_down && pointer->down) {
        pointer->press = std::make_shared<Press>();
        // Kept with no wait about it, its start acts as it is: so does the rest of it, even
        // should a later wait keep that.
        pointer->press->judged = held.judged;
        pointer->control = control;
      }
      // A button held down keeps its control, as Qt gives the whole press to the widget
      // pressed, until it is let go.
      if (was_down || pointer->down) {
        held.press = pointer->press;
        if (pointer->control) control = pointer->control;
      }
    }
    if (control) held.anchor = Anchor(control);
    held.event = std::move(event);
    held_.push_back(std::move(held));
    if (depth_ == 0) replay_.start(0);
  }

  void JudgeAll() {
    for (Held& h : held_) h.Judge();
  }

  // Hands kept input to Qt in its order. Input that waits for a box stays until the box is
  // gone; what comes after it for the box itself goes on. Runs from the event loop: once a
  // wait is over, and again inside any loop that a delivered event starts (a drag, a dialog,
  // a menu), so that the rest of the input reaches that loop as it would live.
  void Replay() {
    if (depth_ > 0) return;  // inside a wait: its end starts this again
    JudgeAll();
    for (;;) {
      auto next = std::find_if(held_.begin(), held_.end(), [](const Held& h) { return !WaitsForABox(h); });
      if (next == held_.end()) {
        // A box is up; its going (WindowUnblocked) brings this back, and a slow look covers a
        // platform that does not say so.
        if (!held_.empty()) replay_.start(250);
        return;
      }
      // Whatever operation a close ended has returned by now: what the kept input starts
      // runs as it would without the close, which comes in its turn after it.
      for (Held& h : held_) h.ends_operation = false;
      Held item = std::move(*next);
      held_.erase(next);
      if (!item.Deliverable()) continue;
      ++delivering_;
      struct Delivered {
        int& count;
        ~Delivered() { --count; }
      } delivered{delivering_};
      // Should the event start a loop of its own, the rest follows it there.
      replay_.start(0);
      item.Deliver();
      JudgeAll();  // what the waits of the operation it started kept
    }
  }

  std::deque<Held> held_;
  std::array<PointerState, 4> pointers_;
  std::vector<Opened> opened_in_wait_;
  QTimer replay_;
  QTimer returned_;
  int depth_ = 0;
  int delivering_ = 0;
};

Keeper& TheKeeper() {
  // Owned by the application object, so it goes with it; made on first use.
  static QPointer<Keeper> keeper;
  if (!keeper) keeper = new Keeper();
  return *keeper;
}

}  // namespace

namespace InputHold {

void ProcessEventsHoldingInput(QObject* owner) { TheKeeper().ProcessEvents(owner); }

bool Busy() { return TheKeeper().Busy(); }

void DeferClose(QWindow* window) { TheKeeper().DeferClose(window); }

bool CloseAsked(const QWindow* window) { return TheKeeper().CloseAsked(window); }

size_t HeldCount() { return TheKeeper().Count(); }

}  // namespace InputHold

}  // namespace shared
