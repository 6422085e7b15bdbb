#pragma once

#include <map>
#include <string>
#include <string_view>

namespace kavrim::media {

// Playback gain of each remote participant: 0 (silent) to 2 (twice as loud), 1 when never set.
class VolumeTable {
 public:
  static constexpr double kDefault = 1.0;
  static constexpr double kMax = 2.0;

  // Clamps to 0..2 and answers the stored value; a value that is not a number changes nothing.
  double set(std::string_view identity, double volume);
  [[nodiscard]] double get(std::string_view identity) const;
  void reset(std::string_view identity);

 private:
  std::map<std::string, double, std::less<>> volumes_;
};

}  // namespace kavrim::media
