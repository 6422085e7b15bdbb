#pragma once

#include <gst/gst.h>

#include <memory>

#include "media/mic_chain.h"

namespace kavrim::media {

// Runs `chain` over every buffer that passes `pad` while the pad carries F32LE mono 48 kHz audio (read from
// the caps at attach time and from each caps event); buffers of any other format pass untouched. The probe
// keeps the chain alive until it is removed. Answers the probe's id (0 when the pad refused it).
gulong attachMicChain(GstPad* pad, std::shared_ptr<MicChain> chain);

// Removes a probe added by attachMicChain; an id of 0 does nothing.
void detachMicChain(GstPad* pad, gulong probeId);

// Whether `caps` describe audio the chain can process in place.
bool micChainAccepts(const GstCaps* caps);

}  // namespace kavrim::media
