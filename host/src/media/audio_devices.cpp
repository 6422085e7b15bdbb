/*
 * Lists the PulseAudio-reachable microphones and speakers through a GStreamer device monitor and
 * creates pulsesrc and pulsesink elements bound to one of them. addDevice sorts each monitored
 * device into inputs or outputs, skipping output monitors and devices without a PulseAudio name.
 * makeElement passes the requested id through a DeviceChoice, so a device that is no longer
 * present falls back to the default.
 */
#include "media/audio_devices.h"

#include <memory>
#include <optional>

namespace kavrim::media {

namespace {

// Deleters that let unique_ptr release GStreamer and GLib objects on every return path.
struct GstObjectUnref {
  void operator()(gpointer object) const { gst_object_unref(object); }
};
struct StructureFree {
  void operator()(GstStructure* structure) const { gst_structure_free(structure); }
};
struct GFree {
  void operator()(gchar* text) const { g_free(text); }
};
using OwnedText = std::unique_ptr<gchar, GFree>;

// Null becomes an empty string, so comparisons against missing structure fields never dereference
// null.
std::string text(const gchar* value) { return value != nullptr ? std::string(value) : std::string(); }

// The PulseAudio name of a device: the PulseAudio provider keeps it as "internal-name"; PipeWire's
// provider has the node's name, which is the name its PulseAudio service uses.
std::optional<std::string> pulseName(GstDevice* device, const GstStructure* properties) {
  // Checked first because reading a property the device class lacks would make GObject warn
  // instead of returning nothing.
  if (g_object_class_find_property(G_OBJECT_GET_CLASS(device), "internal-name") != nullptr) {
    gchar* name = nullptr;
    g_object_get(device, "internal-name", &name, nullptr);
    // Takes ownership at once, so the copied name is freed whether it is returned or rejected as
    // empty.
    OwnedText owned(name);
    if (name != nullptr && *name != '\0') return std::string(name);
  }
  if (properties != nullptr) {
    const gchar* node = gst_structure_get_string(properties, "node.name");
    if (node != nullptr && *node != '\0') return std::string(node);
  }
  return std::nullopt;  // a device the PulseAudio elements cannot open (an ALSA card, say)
}

void addDevice(GstDevice* device, AudioDeviceList& list) {
  const bool input = gst_device_has_classes(device, "Audio/Source") != FALSE;
  const bool output = gst_device_has_classes(device, "Audio/Sink") != FALSE;
  // Devices that are both source and sink, or neither, cannot be placed in one list and are
  // skipped.
  if (input == output) return;
  std::unique_ptr<GstStructure, StructureFree> properties(gst_device_get_properties(device));
  if (input && properties != nullptr && text(gst_structure_get_string(properties.get(), "device.class")) == "monitor") {
    return;  // what an output plays, not a microphone
  }
  auto id = pulseName(device, properties.get());
  if (!id) return;
  gboolean is_default = FALSE;
  if (properties != nullptr) gst_structure_get_boolean(properties.get(), "is-default", &is_default);
  OwnedText display(gst_device_get_display_name(device));
  // A device with no display name, or an empty one, is shown under its id.
  AudioDevice entry{*id, display != nullptr && *display != '\0' ? std::string(display.get()) : *id,
                    is_default != FALSE};
  (input ? list.inputs : list.outputs).push_back(std::move(entry));
}

// A throwaway DeviceChoice resolves the id. When the id is absent from `present`, which includes
// every case where `present` is empty, inUse() is the default and no "device" is set.
GstElement* makeElement(const char* factory, const std::vector<AudioDevice>& present, const std::string& id) {
  DeviceChoice choice;
  choice.devicesChanged(present);
  choice.choose(id);
  GstElement* element = gst_element_factory_make(factory, nullptr);
  if (element != nullptr && choice.inUse() != DeviceChoice::kDefault) {
    g_object_set(element, "device", choice.inUse().c_str(), nullptr);
  }
  return element;
}

}  // namespace

// Every later call returns empty lists or null elements when GStreamer failed to initialise.
AudioDevices::AudioDevices() : ready_(gst_init_check(nullptr, nullptr, nullptr) != FALSE) {}

AudioDeviceList AudioDevices::list() {
  AudioDeviceList list;
  if (!ready_) return list;
  std::unique_ptr<GstDeviceMonitor, GstObjectUnref> monitor(gst_device_monitor_new());
  // One caps object serves both filters and is released once they are added.
  GstCaps* raw = gst_caps_new_empty_simple("audio/x-raw");
  gst_device_monitor_add_filter(monitor.get(), "Audio/Source", raw);
  gst_device_monitor_add_filter(monitor.get(), "Audio/Sink", raw);
  gst_caps_unref(raw);
  // Started for the call: only a started PulseAudio provider asks the server for its defaults (a
  // bare probe marks none). A missing server just yields no devices.
  const bool started = gst_device_monitor_start(monitor.get()) != FALSE;
  GList* devices = gst_device_monitor_get_devices(monitor.get());
  for (GList* item = devices; item != nullptr; item = item->next) addDevice(GST_DEVICE(item->data), list);
  g_list_free_full(devices, gst_object_unref);
  // Stopped only if start succeeded. Devices already returned keep their own references, which are
  // released just above.
  if (started) gst_device_monitor_stop(monitor.get());
  return list;
}

GstElement* AudioDevices::makeSource(const std::string& id) {
  if (!ready_) return nullptr;
  // For "" and the default id, no device listing is done, since the element would be left on the
  // default device anyway.
  return makeElement("pulsesrc",
                     id.empty() || id == DeviceChoice::kDefault ? std::vector<AudioDevice>{} : list().inputs, id);
}

GstElement* AudioDevices::makeSink(const std::string& id) {
  if (!ready_) return nullptr;
  return makeElement("pulsesink",
                     id.empty() || id == DeviceChoice::kDefault ? std::vector<AudioDevice>{} : list().outputs, id);
}

}  // namespace kavrim::media
