// The audio toolbox: the audio-unit calls and the parameter listener and event services.
#pragma once

#include <AudioToolbox/AudioUnitUtilities.h>
#include <AudioUnit/AudioUnit.h>
