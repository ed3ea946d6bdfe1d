// capriven: supervises a power-factor controller on the RS-485 bus.
#include "pfc/Main.h"
#include "ShellApplication.h"

using namespace shared;

int main(int argc, char** argv) {
  ProgramStart start;
  start.program = "capriven";
  start.title = nullptr;  // the platform's own title stays
  start.make = [](Dialogs& dialogs, QStringList args, QString settings) -> std::unique_ptr<SupervisorWindow> {
    return std::make_unique<TFRM_powfactcont>(dialogs, std::move(args), std::move(settings));
  };
  start.create = [](SupervisorWindow& window) { static_cast<TFRM_powfactcont&>(window).FormCreate(); };
  return RunProgram(argc, argv, start);
}
