// The poll cycle, reply dispatch and the RS232 test page.
#include "Main.h"

void TFRM_multimeter::Timer1Timer() {}
void TFRM_multimeter::ShowReply() {}
void TFRM_multimeter::ClearDeviceData() {}
void TFRM_multimeter::PGT_tabChange(int index) { (void)index; }
void TFRM_multimeter::BOT_sendClick() {}
