#pragma once
// main() of either program: the application, the exception box, the window built,
// created, sized, centred and shown, and the event loop.
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

namespace shared {

class Dialogs;
class SupervisorWindow;

struct ProgramStart {
  const char* program;     // settings folder and file name
  const char* title;       // the exception box's caption and the window's icon text; nullptr: none
  // Builds the window (not yet created) from the dialogs, the arguments after the program
  // name and the settings path.
  std::function<std::unique_ptr<SupervisorWindow>(Dialogs&, QStringList, QString)> make;
  // Runs FormCreate and whatever the program makes after it.
  std::function<void(SupervisorWindow&)> create;
};

// Builds, creates, sizes, centres and shows the window. A failure (an exception) is written
// to stderr and shown in a box; then nothing is returned.
std::unique_ptr<SupervisorWindow> StartWindow(Dialogs& dialogs, const QStringList& arguments, const ProgramStart& start);

// The program: 0 after a normal end; a failure status, with the reason on stderr, when the
// start fails (no display, an exception while the window is made).
int RunProgram(int argc, char** argv, const ProgramStart& start);

}  // namespace shared
