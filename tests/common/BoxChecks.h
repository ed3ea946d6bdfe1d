#pragma once
// Which message boxes the scripted dialogs showed, for checks that compare them whole:
//   EXPECT_EQ(BoxesShown(dialogs), (std::vector<Box>{{"File exist", "File [x] exist, replace??", BOX_OKCANCEL}}));
// A failure prints every box shown and every box expected, caption, text and flags.
#include <QString>
#include <utility>
#include <functional>
#include <ostream>
#include <vector>

#include "Dialogs.h"

struct Box {
  QString caption;
  QString text;
  unsigned flags = 0;
  bool operator==(const Box&) const = default;
};

inline void PrintTo(const Box& b, std::ostream* os) {
  *os << '{' << '"' << b.caption.toStdString() << "\", \"" << b.text.toStdString() << "\", 0x" << std::hex << b.flags
      << std::dec << '}';
}

// The message boxes shown so far, in order; with `keep`, only those it keeps.
inline std::vector<Box> BoxesShown(const shared::ScriptedDialogs& dialogs,
                                   const std::function<bool(const Box&)>& keep = nullptr) {
  std::vector<Box> out;
  for (const shared::ScriptedDialogs::Call& m : dialogs.Messages()) {
    Box b{m.caption, m.text, m.flags};
    if (!keep || keep(b)) out.push_back(std::move(b));
  }
  return out;
}

// Their texts alone, in order.
inline std::vector<QString> BoxTexts(const shared::ScriptedDialogs& dialogs) {
  std::vector<QString> out;
  for (const Box& b : BoxesShown(dialogs)) out.push_back(b.text);
  return out;
}
