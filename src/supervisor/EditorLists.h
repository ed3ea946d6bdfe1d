#pragma once
// The entries of a list editor as constant data, kept in the program's editor table next
// to the rest of the editor's row, and the one step that fills a combo box from them.
// An entry's index is what the device receives and what a parameter file stores, so the
// order is part of the description.
#include <QStringList>
#include <cstddef>
#include <span>
#include <vector>

class QWidget;

namespace shared {

struct EditorList {
  std::span<const char* const> lead{};   // fixed entries before the numbers (UTF-8)
  int first = 0;                         // the numbers first, first + step, .. up to last;
  int last = -1;                         //   none when last < first
  int step = 1;
  int decimals = 0;                      // a number n shows as n / 10^decimals with that many decimals
  std::span<const char* const> trail{};  // fixed entries after the numbers (UTF-8)
  std::span<const int> texts{};          // interface text entries, which follow the language; last

  constexpr bool Empty() const { return lead.empty() && last < first && trail.empty() && texts.empty(); }
};

// The forms the editor tables use.
constexpr EditorList NoList() { return {}; }
constexpr EditorList Numbers(int first, int last, int step = 1) { return {{}, first, last, step, 0, {}, {}}; }
// Hundredths first .. last, shown as "0.50" .. "0.95".
constexpr EditorList Hundredths(int first, int last) { return {{}, first, last, 1, 2, {}, {}}; }
template <size_t N>
constexpr EditorList Literals(const char* const (&items)[N]) {
  return {std::span<const char* const>(items), 0, -1, 1, 0, {}, {}};
}
template <size_t N>
constexpr EditorList TextEntries(const int (&entries)[N]) {
  return {{}, 0, -1, 1, 0, {}, std::span<const int>(entries)};
}
constexpr EditorList WithLead(EditorList list, std::span<const char* const> lead) {
  list.lead = lead;
  return list;
}
constexpr EditorList WithTrail(EditorList list, std::span<const char* const> trail) {
  list.trail = trail;
  return list;
}

// The entries in order; text entries are taken from `texts`, the interface texts of the
// chosen language (an entry beyond them gives an empty item).
QStringList EditorListItems(const EditorList& list, const std::vector<QString>& texts);

// Fills a combo box with the list's entries and leaves it with none chosen (and an
// editable one with no text): the device has not been read yet. A widget that is not a
// combo box, or a row with no list, is left alone.
void FillEditorList(QWidget* editor, const EditorList& list, const std::vector<QString>& texts);

// Fills editors[i] from rows[i].list, for a program's editor table.
template <class Rows>
void FillEditorLists(const std::vector<QWidget*>& editors, const Rows& rows, const std::vector<QString>& texts) {
  size_t i = 0;
  for (const auto& row : rows) {
    if (i == editors.size()) break;
    FillEditorList(editors[i++], row.list, texts);
  }
}

}  // namespace shared
