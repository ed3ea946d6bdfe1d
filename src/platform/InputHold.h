#pragma once
#include <QApplication>
#include <QEvent>
#include <QObject>

#include "TickBlocker.h"

namespace shared {

// While it lives, clicks, keys and the like are dropped, so that a long operation can
// let the window system in (a close request, repaints) without the user starting another
// operation inside it. A modal box opened meanwhile gets its input as usual: Qt's
// modality already keeps that input away from the windows behind it.
class InputHold : public QObject {
 public:
  InputHold() { QCoreApplication::instance()->installEventFilter(this); }
  ~InputHold() override { QCoreApplication::instance()->removeEventFilter(this); }
  InputHold(const InputHold&) = delete;
  InputHold& operator=(const InputHold&) = delete;

  static bool IsUserInput(QEvent::Type type) {
    switch (type) {
      case QEvent::MouseButtonPress:
      case QEvent::MouseButtonRelease:
      case QEvent::MouseButtonDblClick:
      case QEvent::Wheel:
      case QEvent::KeyPress:
      case QEvent::KeyRelease:
      case QEvent::ShortcutOverride:
      case QEvent::Shortcut:
      case QEvent::ContextMenu:
      case QEvent::TouchBegin:
      case QEvent::TouchUpdate:
      case QEvent::TouchEnd:
      case QEvent::TabletPress:
      case QEvent::TabletRelease:
      case QEvent::Drop:
        return true;
      default:
        return false;
    }
  }

 protected:
  bool eventFilter(QObject*, QEvent* event) override {
    return IsUserInput(event->type()) && !QApplication::activeModalWidget() && !QApplication::activePopupWidget();
  }
};

// Handles what is pending except user input and the ticks of `owner`'s own timers.
// Unlike ExcludeUserInputEvents, which holds back the window manager's close request
// together with clicks and keys, this lets a close reach the window.
inline void ProcessEventsExceptInput(QObject* owner) {
  const TickBlocker no_ticks(owner);
  const InputHold no_input;
  QCoreApplication::processEvents(QEventLoop::AllEvents);
}

}  // namespace shared
