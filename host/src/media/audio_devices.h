#pragma once

#include <gst/gst.h>

#include <string>
#include <vector>

#include "media/device_choice.h"

namespace kavrim::media {

struct AudioDeviceList {
  std::vector<AudioDevice> inputs;
  std::vector<AudioDevice> outputs;
};

// The machine's microphones and speakers as the PulseAudio server (or PipeWire's PulseAudio
// service) reports them through GStreamer's device monitor, and the elements that capture from and
// play to them. Ids are PulseAudio device names; the monitor sources of outputs are not offered as
// inputs.
class AudioDevices {
 public:
  AudioDevices();

  // Callable from any thread; each call asks the audio system afresh. Empty lists when there is no
  // audio system (or GStreamer cannot start).
  AudioDeviceList list();

  // A `pulsesrc` / `pulsesink` for the device with this id; "default", "" or an id that is not
  // present any more gives the system's default device. The element is new and floating, like
  // `gst_element_factory_make`'s; nullptr when GStreamer's PulseAudio elements are missing.
  GstElement* makeSource(const std::string& id);
  GstElement* makeSink(const std::string& id);

 private:
  bool ready_ = false;
};

}  // namespace kavrim::media
