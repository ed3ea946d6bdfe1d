// ampolux: supervises a three-phase energy meter on the RS-485 bus.
#include "meter/Main.h"
#include "ShellApplication.h"
#include "meter/Savedir.h"

using namespace shared;
using namespace ampolux;

int main(int argc, char** argv) {
  ProgramStart start;
  start.program = "ampolux";
  start.title = APPLICATION_TITLE;
  start.make = [](Dialogs& dialogs, QStringList args, QString settings) -> std::unique_ptr<SupervisorWindow> {
    return std::make_unique<TFRM_multimeter>(dialogs, std::move(args), std::move(settings));
  };
  start.create = [](SupervisorWindow& window) {
    auto& form = static_cast<TFRM_multimeter&>(window);
    form.FormCreate();
    // The folder dialog lives as long as the window, hidden until used.
    form.DLG_savedir = new TDLG_savedir(form.record_folder, &form);
  };
  return RunProgram(argc, argv, start);
}
