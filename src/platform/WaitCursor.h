#pragma once
#include <QApplication>

namespace shared {

// The hourglass for the length of a scope. Qt stacks override cursors, so each
// one set is taken off exactly once, also when the scope is left early.
class WaitCursor {
 public:
  WaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
  ~WaitCursor() { QApplication::restoreOverrideCursor(); }
  WaitCursor(const WaitCursor&) = delete;
  WaitCursor& operator=(const WaitCursor&) = delete;
};

// The arrow for the length of a scope, over the hourglass of a surrounding WaitCursor:
// a box asked in the middle of a busy operation must not look busy itself.
class ArrowCursor {
 public:
  ArrowCursor() { QApplication::setOverrideCursor(Qt::ArrowCursor); }
  ~ArrowCursor() { QApplication::restoreOverrideCursor(); }
  ArrowCursor(const ArrowCursor&) = delete;
  ArrowCursor& operator=(const ArrowCursor&) = delete;
};

}  // namespace shared
