/*
 * Builds the main window's Content Security Policy text from the service origins and the hashes of
 * injected scripts. originOf reduces configured addresses to bare origins, and serviceHostsFrom
 * validates them and fills in defaults. Each directive then collects space-separated sources in a
 * Directive, and all of them are joined with "; ". scriptHashSource produces the hash sources that
 * contentSecurityPolicy places in script-src.
 */
#include "config/content_security_policy.h"

#include <glib.h>

#include <array>
#include <stdexcept>
#include <vector>

#include "config/app_config.h"

namespace kavrim::config {
namespace {

constexpr std::string_view kFontStylesheetHost = "https://fonts.googleapis.com";
constexpr std::string_view kFontFileHost = "https://fonts.gstatic.com";
constexpr std::string_view kRiotDataDragon = "https://ddragon.leagueoflegends.com";
constexpr std::string_view kCommunityDragon = "https://raw.communitydragon.org";
constexpr std::string_view kValorantMedia = "https://media.valorant-api.com";
constexpr std::string_view kSteamImageCdn = "https://cdn.cloudflare.steamstatic.com";
constexpr std::string_view kSteamAkamaiImages = "https://*.akamaihd.net";
constexpr std::string_view kJsDelivr = "https://cdn.jsdelivr.net";
constexpr std::string_view kTwemojiCdn = "https://twemoji.maxcdn.com";
constexpr std::string_view kTwitterEmoji = "https://abs.twimg.com";
constexpr std::string_view kWikimediaUploads = "https://upload.wikimedia.org";
constexpr std::array<std::string_view, 8> kGiphyHosts = {
    "https://*.giphy.com",      "https://media.giphy.com",  "https://media0.giphy.com", "https://media1.giphy.com",
    "https://media2.giphy.com", "https://media3.giphy.com", "https://media4.giphy.com", "https://i.giphy.com"};
// Request origins of the host bridge itself.
constexpr std::array<std::string_view, 2> kBridgeOrigins = {"ipc:", "http://ipc.localhost"};

// substr clamps to the string's length, so a text shorter than the prefix simply compares unequal.
bool startsWith(std::string_view s, std::string_view prefix) { return s.substr(0, prefix.size()) == prefix; }

class Directive {
 public:
  explicit Directive(std::string_view name) : text_(name) {}
  // Empty sources are dropped, so a missing host never leaves a stray space or an empty token in
  // the directive.
  Directive& add(std::string_view source) {
    if (!source.empty()) {
      text_ += ' ';
      text_ += source;
    }
    return *this;
  }
  [[nodiscard]] const std::string& text() const { return text_; }

 private:
  std::string text_;
};

}  // namespace

std::optional<std::string> originOf(std::string_view url) {
  static constexpr std::array<std::string_view, 4> kSchemes = {"http://", "https://", "ws://", "wss://"};
  for (const auto scheme : kSchemes) {
    if (!startsWith(url, scheme)) {
      continue;
    }
    const auto rest = url.substr(scheme.size());
    const auto authority = rest.substr(0, rest.find_first_of("/?#"));
    if (authority.empty() || authority.find_first_of(" \t\r\n;,'\"") != std::string_view::npos) {
      return std::nullopt;
    }
    return std::string(scheme) + std::string(authority);
  }
  return std::nullopt;
}

std::string socketOriginOf(std::string_view origin) {
  if (startsWith(origin, "https://")) {
    return "wss://" + std::string(origin.substr(8));
  }
  if (startsWith(origin, "http://")) {
    return "ws://" + std::string(origin.substr(7));
  }
  return std::string(origin);
}

ServiceHosts serviceHostsFrom(std::string_view api_url, std::string_view cdn_url, std::string_view media_url) {
  auto api = originOf(api_url);
  // A ws(s) address passes originOf but is refused here, because the API origin also serves images
  // and media over HTTP.
  if (!api || !(startsWith(*api, "http://") || startsWith(*api, "https://"))) {
    throw std::invalid_argument("the service address \"" + std::string(api_url) + "\" is not an http(s) URL");
  }
  auto cdn = originOf(cdn_url);
  auto media = originOf(media_url);
  // Example: an empty CDN address reuses the API origin, and an empty media address gives
  // kDefaultMediaUrl, which is already a bare origin.
  return {*api, cdn ? *cdn : *api, media ? *media : std::string(kDefaultMediaUrl)};
}

std::string contentSecurityPolicy(const ServiceHosts& hosts, std::span<const std::string> script_hashes) {
  std::vector<Directive> directives;
  directives.emplace_back("default-src").add("'self'");

  Directive connect("connect-src");
  // The API origin appears twice, in its HTTP and WebSocket forms. The media origin is converted
  // only when it was given as http(s).
  connect.add("'self'").add(hosts.api).add(socketOriginOf(hosts.api)).add(socketOriginOf(hosts.media));
  connect.add(kFontStylesheetHost).add(kFontFileHost).add(kRiotDataDragon);
  for (const auto origin : kBridgeOrigins) {
    connect.add(origin);
  }
  directives.push_back(connect);

  Directive img("img-src");
  img.add("'self'").add("data:").add("blob:").add(hosts.api);
  // Skipped when the CDN origin fell back to the API origin, which keeps the same source from
  // being listed twice.
  if (hosts.cdn != hosts.api) {
    img.add(hosts.cdn);
  }
  img.add(kRiotDataDragon).add(kSteamImageCdn).add(kSteamAkamaiImages).add(kCommunityDragon).add(kValorantMedia);
  img.add(kJsDelivr).add(kTwemojiCdn).add(kTwitterEmoji);
  for (const auto giphy : kGiphyHosts) {
    img.add(giphy);
  }
  img.add(kWikimediaUploads);
  directives.push_back(img);

  directives.emplace_back("style-src").add("'self'").add("'unsafe-inline'").add(kFontStylesheetHost);
  directives.emplace_back("font-src").add("'self'").add(kFontFileHost);
  // Video and audio attachments are served by the service (or its CDN) like images.
  Directive media("media-src");
  media.add("'self'").add("blob:").add(hosts.api);
  if (hosts.cdn != hosts.api) {
    media.add(hosts.cdn);
  }
  directives.push_back(media);
  Directive script("script-src");
  script.add("'self'").add("'unsafe-inline'").add("blob:");
  for (const auto& hash : script_hashes) {
    script.add(hash);
  }
  directives.push_back(script);
  directives.emplace_back("worker-src").add("'self'").add("blob:");

  // The separator is written only between directives, so the text neither starts nor ends with ";
  // ".
  std::string policy;
  for (const auto& d : directives) {
    if (!policy.empty()) {
      policy += "; ";
    }
    policy += d.text();
  }
  return policy;
}

std::string scriptHashSource(std::string_view script) {
  GChecksum* checksum = g_checksum_new(G_CHECKSUM_SHA256);
  g_checksum_update(checksum, reinterpret_cast<const guchar*>(script.data()), static_cast<gssize>(script.size()));
  // SHA-256 digests are 32 bytes. g_checksum_get_digest fills the buffer and sets length to the
  // bytes written.
  std::array<guint8, 32> digest{};
  gsize length = digest.size();
  g_checksum_get_digest(checksum, digest.data(), &length);
  g_checksum_free(checksum);
  gchar* base64 = g_base64_encode(digest.data(), length);
  std::string source = "'sha256-" + std::string(base64) + "'";
  g_free(base64);
  return source;
}

}  // namespace kavrim::config
