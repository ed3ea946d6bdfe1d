#pragma once
// The program's short date format: every date the program shows or prints is written
// with it. It starts as the locale's short format; the recorder switches it to
// year-month-day ("yyyy-MM-dd") for the rest of the run.
#include <QDate>
#include <QString>

// The Qt date format in use.
QString ShortDateFormat();
// An empty format goes back to the locale's short format.
void SetShortDateFormat(const QString& format);
// `date` in the program's short date format.
QString ShortDateText(const QDate& date);
