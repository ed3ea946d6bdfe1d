/*
 * Builds the TFRM_powfactcont window and runs its FormCreate before returning it as a
 * SupervisorWindow pointer.
 */
#include "PageShotsWindows.h"
#include "pfc/Main.h"

using namespace shared;

std::unique_ptr<SupervisorWindow> MakeCreatedControllerWindow(Dialogs& dialogs, QStringList args, QString settings) {
  auto form = std::make_unique<TFRM_powfactcont>(dialogs, std::move(args), std::move(settings));
  form->FormCreate();
  return form;
}
