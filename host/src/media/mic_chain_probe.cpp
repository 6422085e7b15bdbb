/*
 * Hooks a MicChain into a GStreamer pad through a probe that processes audio in place. The probe's
 * heap state holds the chain and a flag telling whether the current caps are F32LE mono 48 kHz.
 * The flag is set at attach from the pad's current caps and updated on each downstream caps event,
 * and while it is false buffers pass untouched. Buffers and buffer lists are made writable and
 * stored back into the probe info before they are mapped and processed.
 */
#include "media/mic_chain_probe.h"

#include <gst/audio/audio.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstring>

namespace kavrim::media {
namespace {

struct ProbeState {
  std::shared_ptr<MicChain> chain;
  std::atomic<bool> accepted{false};
};

// Samples are processed where they lie when aligned, else through a small copy (the chain allocates nothing
// per block, and neither does this).
void processBytes(MicChain& chain, std::uint8_t* data, std::size_t size) {
  // Trailing bytes short of a whole float are left as they are.
  const std::size_t count = size / sizeof(float);
  if (reinterpret_cast<std::uintptr_t>(data) % alignof(float) == 0) {
    chain.process(reinterpret_cast<float*>(data), count);
    return;
  }
  // Unaligned data goes through 256 samples at a time, so 1000 samples run as 256, 256, 256 and
  // 232.
  float scratch[256];
  for (std::size_t done = 0; done < count;) {
    const std::size_t n = std::min(count - done, std::size(scratch));
    std::memcpy(scratch, data + done * sizeof(float), n * sizeof(float));
    chain.process(scratch, n);
    std::memcpy(data + done * sizeof(float), scratch, n * sizeof(float));
    done += n;
  }
}

void processBuffer(MicChain& chain, GstBuffer* buffer) {
  GstMapInfo map;
  // A buffer that cannot be mapped for writing passes on unprocessed.
  if (!gst_buffer_map(buffer, &map, GST_MAP_READWRITE)) return;
  processBytes(chain, map.data, map.size);
  gst_buffer_unmap(buffer, &map);
}

GstPadProbeReturn onPadData(GstPad* /*pad*/, GstPadProbeInfo* info, gpointer data) {
  auto* state = static_cast<ProbeState*>(data);
  // Events are handled first: only caps events change the flag, and every event passes on.
  if (GST_PAD_PROBE_INFO_TYPE(info) & GST_PAD_PROBE_TYPE_EVENT_DOWNSTREAM) {
    GstEvent* event = GST_PAD_PROBE_INFO_EVENT(info);
    if (GST_EVENT_TYPE(event) == GST_EVENT_CAPS) {
      GstCaps* caps = nullptr;
      gst_event_parse_caps(event, &caps);
      state->accepted.store(micChainAccepts(caps));
    }
    return GST_PAD_PROBE_OK;
  }
  // Until the caps have been accepted, no buffer is touched.
  if (!state->accepted.load()) return GST_PAD_PROBE_OK;
  if (GST_PAD_PROBE_INFO_TYPE(info) & GST_PAD_PROBE_TYPE_BUFFER) {
    // Writable first (a copy when shared), and handed back so the new buffer is what flows on.
    GstBuffer* buffer = gst_buffer_make_writable(GST_PAD_PROBE_INFO_BUFFER(info));
    GST_PAD_PROBE_INFO_DATA(info) = buffer;
    processBuffer(*state->chain, buffer);
  } else if (GST_PAD_PROBE_INFO_TYPE(info) & GST_PAD_PROBE_TYPE_BUFFER_LIST) {
    // The list and then each buffer in it may be copied; the callback stores each writable buffer
    // back into its slot so the copy is what flows on.
    GstBufferList* list = gst_buffer_list_make_writable(GST_PAD_PROBE_INFO_BUFFER_LIST(info));
    GST_PAD_PROBE_INFO_DATA(info) = list;
    gst_buffer_list_foreach(
        list,
        [](GstBuffer** buffer, guint /*index*/, gpointer chain) -> gboolean {
          *buffer = gst_buffer_make_writable(*buffer);
          processBuffer(*static_cast<MicChain*>(chain), *buffer);
          // TRUE continues with the next buffer in the list.
          return TRUE;
        },
        state->chain.get());
  }
  return GST_PAD_PROBE_OK;
}

}  // namespace

bool micChainAccepts(const GstCaps* caps) {
  GstAudioInfo info;
  if (caps == nullptr || !gst_audio_info_from_caps(&info, caps)) return false;
  // The byte-order test refuses big-endian hosts, where F32LE samples are not native floats.
  return GST_AUDIO_INFO_FORMAT(&info) == GST_AUDIO_FORMAT_F32LE && G_BYTE_ORDER == G_LITTLE_ENDIAN &&
         GST_AUDIO_INFO_CHANNELS(&info) == 1 && GST_AUDIO_INFO_RATE(&info) == static_cast<int>(kMicSampleRate);
}

gulong attachMicChain(GstPad* pad, std::shared_ptr<MicChain> chain) {
  // Null arguments answer 0, the id detachMicChain ignores.
  if (pad == nullptr || !chain) return 0;
  // Owned by the probe from here on and freed by the destroy callback below.
  auto* state = new ProbeState{std::move(chain)};
  if (GstCaps* caps = gst_pad_get_current_caps(pad)) {
    // Without current caps the flag stays false until a caps event arrives.
    state->accepted.store(micChainAccepts(caps));
    gst_caps_unref(caps);
  }
  const auto mask = static_cast<GstPadProbeType>(GST_PAD_PROBE_TYPE_BUFFER | GST_PAD_PROBE_TYPE_BUFFER_LIST |
                                                 GST_PAD_PROBE_TYPE_EVENT_DOWNSTREAM);
  // GStreamer frees the state when the probe goes (removed, or the pad finalized), even if adding failed.
  return gst_pad_add_probe(pad, mask, onPadData, state, [](gpointer data) { delete static_cast<ProbeState*>(data); });
}

void detachMicChain(GstPad* pad, gulong probeId) {
  if (pad != nullptr && probeId != 0) gst_pad_remove_probe(pad, probeId);
}

}  // namespace kavrim::media
