// ampolux: supervises a three-phase energy meter on the RS-485 bus.
#include <QApplication>
#include <QMessageBox>
#include <QScreen>
#include <exception>

#include "Dialogs.h"
#include "IniFile.h"
#include "Main.h"
#include "Savedir.h"

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("ampolux"));
  QApplication::setApplicationDisplayName(QString::fromLatin1(APPLICATION_TITLE));
  try {
    QtDialogs dialogs;
    // QApplication has removed its own options; the first remaining argument is the service word.
    TFRM_multimeter form(dialogs, QApplication::arguments().mid(1), QString::fromStdString(SettingsPath("ampolux")));
    dialogs.SetParent(&form);
    form.FormCreate();
    TDLG_savedir savedir(&form);
    form.DLG_savedir = &savedir;
    form.show();
    return app.exec();
  } catch (const std::exception& e) {
    QMessageBox::critical(nullptr, QString::fromLatin1(APPLICATION_TITLE), QString::fromLocal8Bit(e.what()));
  } catch (...) {
    QMessageBox::critical(nullptr, QString::fromLatin1(APPLICATION_TITLE), QString());
  }
  return 0;
}
