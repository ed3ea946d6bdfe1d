#pragma once
// main() of either program: the application, the exception box, the window built,
// created, sized, centred and shown, and the event loop.
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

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

int RunProgram(int argc, char** argv, const ProgramStart& start);
