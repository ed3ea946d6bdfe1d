/*
 * Each helper takes one window-system event as the platform hands it to Qt and switches on its
 * type tag. It then reads or changes the concrete private struct for that type through a
 * static_cast. The helpers copy an event, find its target window, find its point, shift its
 * points, name its pointer kind, tell whether something is still held down, and tell whether it is
 * dropped together with its control. A type a helper does not list gets that helper's empty
 * answer: null, nullopt, Pointer::None or false.
 */
#include "WindowSystemInput.h"

#include <QEvent>
#include <QWindow>

#include <private/qeventpoint_p.h>

namespace shared::WindowSystemInput {

namespace {

using Qpa = QWindowSystemInterfacePrivate;

// Copies the full concrete struct. A copy made as the base Event would lose the derived fields.
// The downcast is valid only because each caller's switch has already matched `Kind` to e.type.
template <typename Kind>
std::unique_ptr<Event> CopyAs(const Event& e) {
  return std::make_unique<Kind>(static_cast<const Kind&>(e));
}

}  // namespace

std::unique_ptr<Event> CopyOfInput(const Event& e) {
  switch (e.type) {
    case Qpa::Mouse:
      return CopyAs<Qpa::MouseEvent>(e);
    case Qpa::Wheel:
      return CopyAs<Qpa::WheelEvent>(e);
    case Qpa::Key: {
      const auto& key = static_cast<const Qpa::KeyEvent&>(e);
      // Qt's own question, asked while it handles a key it let through: answered at once.
      if (key.keyType == QEvent::ShortcutOverride) return nullptr;
      // Only a real key press or release gets this far and is copied.
      return std::make_unique<Qpa::KeyEvent>(key);
    }
    case Qpa::Touch:
      return CopyAs<Qpa::TouchEvent>(e);
    case Qpa::Tablet:
      return CopyAs<Qpa::TabletEvent>(e);
    case Qpa::TabletEnterProximity:
      return CopyAs<Qpa::TabletEnterProximityEvent>(e);
    case Qpa::TabletLeaveProximity:
      return CopyAs<Qpa::TabletLeaveProximityEvent>(e);
    case Qpa::Enter:
      return CopyAs<Qpa::EnterEvent>(e);
    case Qpa::Leave:
      return CopyAs<Qpa::LeaveEvent>(e);
#ifndef QT_NO_CONTEXTMENU
    case Qpa::ContextMenu:
      return CopyAs<Qpa::ContextMenuEvent>(e);
#endif
#ifndef QT_NO_GESTURES
    case Qpa::Gesture:
      return CopyAs<Qpa::GestureEvent>(e);
#endif
    case Qpa::PlatformPanel:
      return CopyAs<Qpa::PlatformPanelEvent>(e);
    case Qpa::EnterWhatsThisMode:
      // This event is copied as the base Event, with its type and flags only.
      return std::make_unique<Event>(e);
    default:
      // A close and every other kind of event that is not listed here are not kept.
      return nullptr;
  }
}

QWindow* TargetOf(const Event& e) {
  switch (e.type) {
    case Qpa::Mouse:
    case Qpa::Wheel:
    case Qpa::Key:
    case Qpa::Touch:
    case Qpa::Tablet:
    case Qpa::TabletEnterProximity:
    case Qpa::TabletLeaveProximity:
#ifndef QT_NO_GESTURES
    case Qpa::Gesture:
#endif
      // Each of these is read as a UserEvent for its window field, which may be null.
      return static_cast<const Qpa::UserEvent&>(e).window;
    case Qpa::Enter:
      // Enter and Leave name their window in their own fields.
      return static_cast<const Qpa::EnterEvent&>(e).enter;
    case Qpa::Leave:
      return static_cast<const Qpa::LeaveEvent&>(e).leave;
#ifndef QT_NO_CONTEXTMENU
    case Qpa::ContextMenu:
      return static_cast<const Qpa::ContextMenuEvent&>(e).window;
#endif
    case Qpa::PlatformPanel:
      return static_cast<const Qpa::PlatformPanelEvent&>(e).window;
    // A close is not copied as input, but its window is still reported.
    case Qpa::Close:
      return static_cast<const Qpa::CloseEvent&>(e).window;
    default:
      return nullptr;
  }
}

std::optional<QPointF> PointOf(const Event& e, const QWindow* window) {
  switch (e.type) {
    case Qpa::Mouse:
      // localPos is already in window coordinates.
      return static_cast<const Qpa::MouseEvent&>(e).localPos;
    case Qpa::Wheel:
      return static_cast<const Qpa::WheelEvent&>(e).localPos;
    case Qpa::Tablet:
      return static_cast<const Qpa::TabletEvent&>(e).local;
    case Qpa::Touch: {
      // A touch point comes with its place on the screen only: Qt finds it in the window
      // when it handles the event.
      const auto& points = static_cast<const Qpa::TouchEvent&>(e).points;
      // Without points or a window there is no point. With several fingers down, the first point
      // stands for the whole event.
      if (points.isEmpty() || !window) return std::nullopt;
      return window->mapFromGlobal(points.first().globalPosition());
    }
#ifndef QT_NO_CONTEXTMENU
    case Qpa::ContextMenu: {
      const auto& menu = static_cast<const Qpa::ContextMenuEvent&>(e);
      // A menu that the mouse did not open carries no pointer position, so there is no point to
      // keep.
      if (!menu.mouseTriggered) return std::nullopt;
      return QPointF(menu.pos);
    }
#endif
#ifndef QT_NO_GESTURES
    case Qpa::Gesture:
      return static_cast<const Qpa::GestureEvent&>(e).pos;
#endif
    default:
      return std::nullopt;
  }
}

void MovePoints(Event& e, QPointF local, QPointF global) {
  switch (e.type) {
    case Qpa::Mouse: {
      auto& m = static_cast<Qpa::MouseEvent&>(e);
      // The offsets are added, not set. If the control moved 10 to the right, a local of (10, 0)
      // takes a localPos of (5, 5) to (15, 5).
      m.localPos += local;
      m.globalPos += global;
      break;
    }
    case Qpa::Wheel: {
      auto& w = static_cast<Qpa::WheelEvent&>(e);
      w.localPos += local;
      w.globalPos += global;
      break;
    }
    case Qpa::Tablet: {
      auto& t = static_cast<Qpa::TabletEvent&>(e);
      t.local += local;
      t.global += global;
      break;
    }
    case Qpa::Touch:
      // As handed over, a point's scene position is its place on the screen, like its global one.
      for (QEventPoint& p : static_cast<Qpa::TouchEvent&>(e).points) {
        // The point is detached first, so that changing it leaves any other copy that shares its
        // data unchanged.
        QMutableEventPoint::detach(p);
        QMutableEventPoint::setPosition(p, p.position() + local);
        QMutableEventPoint::setScenePosition(p, p.scenePosition() + global);
        QMutableEventPoint::setGlobalPosition(p, p.globalPosition() + global);
      }
      break;
#ifndef QT_NO_CONTEXTMENU
    case Qpa::ContextMenu: {
      auto& c = static_cast<Qpa::ContextMenuEvent&>(e);
      // Here the positions are integer, so the offsets are rounded by toPoint.
      c.pos += local.toPoint();
      c.globalPos += global.toPoint();
      break;
    }
#endif
#ifndef QT_NO_GESTURES
    case Qpa::Gesture: {
      auto& g = static_cast<Qpa::GestureEvent&>(e);
      g.pos += local;
      g.globalPos += global;
      break;
    }
#endif
    default:
      break;
  }
}

// Only these three kinds are pressed and let go. A wheel turn, a key or a gesture answers None.
Pointer PointerOf(const Event& e) {
  switch (e.type) {
    case Qpa::Mouse:
      return Pointer::Mouse;
    case Qpa::Touch:
      return Pointer::Touch;
    case Qpa::Tablet:
      return Pointer::Pen;
    default:
      return Pointer::None;
  }
}

bool HeldDownAfter(const Event& e) {
  switch (e.type) {
    case Qpa::Mouse:
      // `buttons` holds the state after the event. A left press gives LeftButton and true; the
      // release of the last button gives NoButton and false.
      return static_cast<const Qpa::MouseEvent&>(e).buttons != Qt::NoButton;
    case Qpa::Tablet:
      return static_cast<const Qpa::TabletEvent&>(e).buttons != Qt::NoButton;
    case Qpa::Touch: {
      const auto& touch = static_cast<const Qpa::TouchEvent&>(e);
      // A cancelled touch lifts every finger, whatever the states of its points say.
      if (touch.touchType == QEvent::TouchCancel) return false;
      for (const QEventPoint& p : touch.points)
        if (p.state() != QEventPoint::State::Released) return true;
      return false;
    }
    default:
      return false;
  }
}

bool DroppedWithItsControl(const Event& e) {
  switch (e.type) {
    case Qpa::Wheel:
#ifndef QT_NO_CONTEXTMENU
    case Qpa::ContextMenu:
#endif
#ifndef QT_NO_GESTURES
    case Qpa::Gesture:
#endif
      // Each of these is a single event with no press and release around it, so it is dropped on
      // its own when its control is gone.
      return true;
    default:
      return false;
  }
}

}  // namespace shared::WindowSystemInput
