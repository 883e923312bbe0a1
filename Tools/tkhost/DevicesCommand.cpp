/*
 * Prints PortAudio's output list as tab-separated text, one row per device under a header row, or
 * a single line with the reason when the list is empty.
 */
#include "DevicesCommand.h"

#include <Host/PortAudioOutput.h>

#include <cstdio>

namespace tkhost {

int DevicesCommand::Run(std::ostream& out)
{
    std::string error;
    const std::vector<Host::AudioDeviceInfo> devices = Host::PortAudioOutput::OutputDevices(&error);
    if (devices.empty()) {
        out << "no sound outputs" << (error.empty() ? "" : " (" + error + ")")
            << "; tkhost edit plays to the null sink\n";
        return 0;
    }
    out << "index\tname\tinterface\tchannels\trate\tlatency\n";
    for (const Host::AudioDeviceInfo& device : devices) {
        // Only the numeric columns go through the fixed buffer; names of any length go straight to
        // the stream. Latency is turned from seconds into milliseconds, so 0.0116 prints as 11.6
        // ms.
        char numbers[96];
        std::snprintf(numbers, sizeof numbers, "%d\t%g Hz\t%.1f ms", device.outputChannels, device.defaultSampleRate,
                      device.defaultLatencySeconds * 1000.0);
        out << device.index << "\t" << device.name << "\t" << device.hostApi << "\t" << numbers
            << (device.isDefault ? "\tdefault" : "") << "\n";
    }
    return 0;
}

} // namespace tkhost
