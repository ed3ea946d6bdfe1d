#pragma once
// The program's short date format, for every date text of the run (the printed sheet's
// date): the system's own until a recording names its first file, which switches it to
// year-month-day joined by "-" for the rest of the run.
#include <QDate>
#include <QLocale>
#include <QString>

struct ShortDateFormat {
  QString format;  // a Qt date format; empty: the system's short format

  void SetYearMonthDay() { format = QStringLiteral("yyyy-MM-dd"); }
  QString Text(const QDate& date) const {
    return format.isEmpty() ? QLocale::system().toString(date, QLocale::ShortFormat) : date.toString(format);
  }
};
