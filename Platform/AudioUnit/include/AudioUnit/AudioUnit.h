// Everything a host or a component needs of the audio-unit layer.
#pragma once

#include <AudioUnit/AUComponent.h>
#include <AudioUnit/AudioUnitProperties.h>
#include <AudioUnit/CoreAudioTypes.h>
#include <AudioUnit/MusicDevice.h>
