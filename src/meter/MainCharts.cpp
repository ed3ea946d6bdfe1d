// Waveforms, harmonics and calibration data.
#include "Main.h"

void TFRM_multimeter::ShowWaveforms() {}
void TFRM_multimeter::ShowHarmonics() {}
void TFRM_multimeter::ShowCalibration() {}
