/*
 * Holds the one global sample record shared by the decoders and the recorder.
 */
#include "RecordSample.h"

srecdata record_sample;
