#pragma once
// Checks a window's captions against a table of the texts a user must read, in English
// and in Spanish. Controls are found by object name, so a row names the control as the
// code does.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QByteArray>
#include <QLabel>
#include <QTabWidget>
#include <QWidget>
#include <string>
#include <vector>

struct CaptionRow {
  const char* control;
  const char* english;  // UTF-8
  const char* spanish;  // UTF-8
};

// What the user reads on `control`: a page's tab text, a button's or a label's text.
inline bool ShownCaption(const QTabWidget& tabs, QWidget* control, std::string* caption) {
  if (const int tab = tabs.indexOf(control); tab >= 0) {
    *caption = tabs.tabText(tab).toStdString();
  } else if (auto* button = qobject_cast<QAbstractButton*>(control)) {
    *caption = button->text().toStdString();
  } else if (auto* label = qobject_cast<QLabel*>(control)) {
    *caption = label->text().toStdString();
  } else {
    return false;
  }
  return true;
}

// Every row's control in `window` shows the row's text in `language` (0 English, else Spanish).
inline void ExpectCaptions(const QWidget& window, const QTabWidget& tabs, int language,
                           const std::vector<CaptionRow>& rows) {
  for (const CaptionRow& row : rows) {
    SCOPED_TRACE(row.control);
    const QList<QWidget*> found = window.findChildren<QWidget*>(QString::fromLatin1(row.control));
    if (found.size() != 1) {
      ADD_FAILURE() << found.size() << " controls of that name";
      continue;
    }
    std::string caption;
    if (!ShownCaption(tabs, found[0], &caption)) {
      ADD_FAILURE() << "shows no caption (" << found[0]->metaObject()->className() << ")";
      continue;
    }
    EXPECT_EQ(caption, language == 0 ? row.english : row.spanish);
  }
}

// A window fixture started in the language under test (the test's parameter: 0 English,
// 1 Spanish), its captions as the start-up scan leaves them, before any reply is shown.
template <class WindowFixture>
class StartedInLanguage : public WindowFixture, public testing::WithParamInterface<int> {
 protected:
  StartedInLanguage() { this->configuration = "Language=" + QByteArray::number(this->GetParam()) + "\n"; }
};

inline std::string LanguageName(const testing::TestParamInfo<int>& info) {
  return info.param == 0 ? "English" : "Spanish";
}

