#pragma once
#include <QApplication>

// The hourglass for the length of a scope. Qt stacks override cursors, so each
// one set is taken off exactly once, also when the scope is left early.
class WaitCursor {
 public:
  WaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
  ~WaitCursor() { QApplication::restoreOverrideCursor(); }
  WaitCursor(const WaitCursor&) = delete;
  WaitCursor& operator=(const WaitCursor&) = delete;
};
