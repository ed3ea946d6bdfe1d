#pragma once
// What the picture tools share beyond the tests' own set-up (tests/common): printing the
// sheet as a user would, timed.
#include <QElapsedTimer>
#include <QString>
#include <cstdio>
#include <functional>

// Prints `sheet_path` through the scripted dialogs (`print` runs the window's print), with
// a customer and device name typed in, and reports how long it took.
template <class Boxes>
void PrintSheetTimed(Boxes& dialogs, const QString& sheet_path, const QString& device,
                     const std::function<void()>& print) {
  dialogs.print_file = sheet_path;
  dialogs.print_answers = {true};
  dialogs.input_answers = {QStringLiteral("Cooperativa Eléctrica del Valle"), device};
  QElapsedTimer t;
  t.start();
  print();
  std::printf("%s in %lld ms\n", qPrintable(sheet_path), static_cast<long long>(t.elapsed()));
}
