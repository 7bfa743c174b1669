/*
 * Both clocks forward to the current audio module and read 0 when there is none.
 */
#include "engine/audio/audio_settings.h"

#include "engine/audio/audio_module.h"

double AudioSettings::dspTime() {
    AudioModule* m = AudioModule::Current();
    return m ? m->dspTime() : 0.0;
}

double AudioSettings::smoothDspTime() {
    AudioModule* m = AudioModule::Current();
    return m ? m->smoothDspTime() : 0.0;
}
