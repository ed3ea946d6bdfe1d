// ampolux: supervises a three-phase energy meter on the RS-485 bus.
#include <QApplication>
#include <QMessageBox>
#include <QScreen>
#include <exception>

#include "Dialogs.h"
#include "IniFile.h"
#include "Main.h"
#include "Savedir.h"

namespace {

void ShowException(const QString& message) {
  QMessageBox::critical(nullptr, QString::fromLatin1(APPLICATION_TITLE), message);
}

// An exception that escapes an event handler is shown and the program goes on,
// instead of unwinding through Qt's event loop.
class Application : public QApplication {
 public:
  using QApplication::QApplication;
  bool notify(QObject* receiver, QEvent* event) override {
    try {
      return QApplication::notify(receiver, event);
    } catch (const std::exception& e) {
      ShowException(QString::fromLocal8Bit(e.what()));
    } catch (...) {
      ShowException(QString());
    }
    return false;
  }
};

}  // namespace

int main(int argc, char** argv) {
  Application app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("ampolux"));
  // No application display name: X11 and Wayland append it to every window title, and the
  // window and its message boxes must carry their own captions only. The program's title
  // names the window's icon instead.
  try {
    QtDialogs dialogs;
    // QApplication has removed its own options; the first remaining argument is the service word.
    TFRM_multimeter form(dialogs, QApplication::arguments().mid(1), QString::fromStdString(SettingsPath("ampolux")));
    dialogs.SetParent(&form);
    form.FormCreate();
    TDLG_savedir savedir(form.record_folder, &form);
    form.DLG_savedir = &savedir;
    // Sized to its content, centred on the screen.
    form.resize(form.sizeHint());
    if (const QScreen* screen = QApplication::primaryScreen()) {
      const QRect area = screen->availableGeometry();
      form.resize(form.size().boundedTo(area.size()));
      form.move(area.center() - form.rect().center());
    }
    form.setWindowIconText(QString::fromLatin1(APPLICATION_TITLE));
    form.show();
    return app.exec();
  } catch (const std::exception& e) {
    ShowException(QString::fromLocal8Bit(e.what()));
  } catch (...) {
    ShowException(QString());
  }
  return 0;
}
