// Live readings, the power-factor dial and the phasor diagram.
#include "Main.h"

void TFRM_multimeter::ShowMeasures() {}
void TFRM_multimeter::ClearSinglePhaseFields() {}
void TFRM_multimeter::DrawPowerFactorDial() {}
void TFRM_multimeter::DrawPhasorDiagram() {}
void TFRM_multimeter::BOT_polareClick() {}
