// The bus scan, the device buttons and the port choice.
#include "Main.h"

void TFRM_multimeter::BOT_scanClick() {}
void TFRM_multimeter::ScanDevices(int max_address) { (void)max_address; }
void TFRM_multimeter::BOT_devClick(int n) { (void)n; }
void TFRM_multimeter::COM_comportSelect(int index) { (void)index; }
