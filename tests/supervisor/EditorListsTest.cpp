/*
 * Tests the builders of editor lists and FillEditorList. The builders produce entries from stepped
 * numbers, hundredths, fixed literals and indices into a text table, with optional lead and trail
 * entries. FillEditorList puts the entries into a combo and leaves no entry chosen.
 */
#include <gtest/gtest.h>

#include <QComboBox>
#include <QLineEdit>

#include "EditorLists.h"

using namespace shared;

namespace {

constexpr const char* OFF[] = {"0"};
constexpr const char* BLANK[] = {""};
constexpr const char* UNITS[] = {"°C", "°F"};
constexpr int TEXTS[] = {1, 0, 7};

TEST(EditorLists, EntriesComeOutInOrder) {
  const std::vector<QString> texts = {"zero", "one"};
  struct Case {
    const char* name;
    EditorList list;
    QStringList items;
  };
  // Numbers stops at the last step not beyond the end, giving 1, 3, 5 for 1..6 in steps of 2.
  // TextEntries looks each index up in texts, and 7, past the end, gives "".
  const Case cases[] = {
      {"stepped numbers", Numbers(220, 235, 5), {"220", "225", "230", "235"}},
      {"last off the step", Numbers(1, 6, 2), {"1", "3", "5"}},
      {"hundredths between a lead and a trail", WithTrail(WithLead(Hundredths(98, 100), OFF), BLANK),
       {"0", "0.98", "0.99", "1.00", ""}},
      {"literals in UTF-8", Literals(UNITS), {QString::fromUtf8("°C"), QString::fromUtf8("°F")}},
      {"text entries, one beyond the table", TextEntries(TEXTS), {"one", "zero", ""}},
      {"no list", NoList(), {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(EditorListItems(c.list, texts), c.items);
    // Empty must agree with the items produced.
    EXPECT_EQ(c.list.Empty(), c.items.isEmpty());
  }
}

// Qt chooses the first entry of a list that was empty; a filled editor shows nothing.
TEST(EditorLists, AFilledListHasNothingChosen) {
  QComboBox list, typed;
  typed.setEditable(true);
  for (QComboBox* c : {&list, &typed}) {
    SCOPED_TRACE(c->isEditable() ? "typed" : "list");
    // Numbers(1, 3) with no step gives three entries.
    FillEditorList(c, Numbers(1, 3), {});
    EXPECT_EQ(c->count(), 3);
    EXPECT_EQ(c->currentIndex(), -1);
    EXPECT_EQ(c->currentText(), QString());
  }
  // A row without a list, or an editor that is no list, is left alone.
  FillEditorList(&list, NoList(), {});
  EXPECT_EQ(list.count(), 3);
  QLineEdit edit("5");
  FillEditorList(&edit, Numbers(1, 3), {});
  EXPECT_EQ(edit.text(), "5");
}

}  // namespace
