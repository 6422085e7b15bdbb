/*
 * Keeps each identity's playback gain in a map with transparent lookup, so string_view keys are
 * searched without building a string.
 */
#include "media/volume_table.h"

#include <algorithm>
#include <cmath>

namespace kavrim::media {

double VolumeTable::set(std::string_view identity, double volume) {
  // NaN or infinity leaves the entry as it is and returns the current value, 1 if never set.
  if (!std::isfinite(volume)) return get(identity);
  const double clamped = std::clamp(volume, 0.0, kMax);
  volumes_.insert_or_assign(std::string(identity), clamped);
  return clamped;
}

double VolumeTable::get(std::string_view identity) const {
  auto found = volumes_.find(identity);
  return found == volumes_.end() ? kDefault : found->second;
}

void VolumeTable::reset(std::string_view identity) {
  if (auto found = volumes_.find(identity); found != volumes_.end()) volumes_.erase(found);
}

}  // namespace kavrim::media
