// Parameter and alarm replies and the sending of changes.
#include "Main.h"

void TFRM_multimeter::ShowParameters() {}
void TFRM_multimeter::SendParameterChanges() {}
void TFRM_multimeter::SendAlarmChanges() {}
