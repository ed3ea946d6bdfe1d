/*
 * Builds the TFRM_multimeter window and runs its FormCreate before returning it as a
 * SupervisorWindow pointer.
 */
#include "PageShotsWindows.h"
#include "meter/Main.h"

using namespace shared;

std::unique_ptr<SupervisorWindow> MakeCreatedMeterWindow(Dialogs& dialogs, QStringList args, QString settings) {
  auto form = std::make_unique<TFRM_multimeter>(dialogs, std::move(args), std::move(settings));
  form->FormCreate();
  return form;
}
