#pragma once
// What the picture tools share beyond the tests' own set-up (tests/common): their command
// line, and printing the sheet as a user would, timed.
#include <QByteArray>
#include <QDir>
#include <QElapsedTimer>
#include <QString>
#include <QStringList>
#include <cstdio>
#include <functional>
#include <optional>

#include "Dialogs.h"

// A sheet tool's command line, "OUTDIR [language 0|1]", with OUTDIR made.
struct SheetToolArgs {
  QString out;
  QByteArray language;  // "0" unless given
  QString suffix;       // of every file written: "-es" in any language but 0
};
// Nothing, after printing the usage, when OUTDIR is missing.
inline std::optional<SheetToolArgs> ReadSheetToolArgs(const QStringList& args) {
  if (args.size() < 2) {
    std::fprintf(stderr, "usage: %s OUTDIR [language 0|1]\n", qPrintable(args.value(0)));
    return std::nullopt;
  }
  const QByteArray language = args.size() > 2 ? args[2].toLatin1() : QByteArray("0");
  QDir().mkpath(args[1]);
  return SheetToolArgs{args[1], language, language != "0" ? QStringLiteral("-es") : QString()};
}

// Prints `sheet_path` through the scripted dialogs (`print` runs the window's print), with
// a customer and device name typed in, and reports how long it took.
inline void PrintSheetTimed(shared::ScriptedDialogs& dialogs, const QString& sheet_path, const QString& device,
                     const std::function<void()>& print) {
  dialogs.print_file = sheet_path;
  dialogs.print_answers = {true};
  dialogs.input_answers = {QStringLiteral("Cooperativa Eléctrica del Valle"), device};
  QElapsedTimer t;
  t.start();
  print();
  std::printf("%s in %lld ms\n", qPrintable(sheet_path), static_cast<long long>(t.elapsed()));
}
