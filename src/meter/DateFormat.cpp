/*
 * Holds one program-wide date format in a function-local static; while it is empty,
 * ShortDateFormat and ShortDateText use the current locale's short format instead.
 */
#include "meter/DateFormat.h"

#include <QLocale>

namespace {
QString& ProgramFormat() {
  static QString format;  // GUI thread only
  return format;
}
}  // namespace

QString ShortDateFormat() {
  const QString& f = ProgramFormat();
  return f.isEmpty() ? QLocale().dateFormat(QLocale::ShortFormat) : f;
}

void SetShortDateFormat(const QString& format) { ProgramFormat() = format; }

QString ShortDateText(const QDate& date) { return QLocale().toString(date, ShortDateFormat()); }
