#pragma once

#include <string>
#include <string_view>

namespace kavrim::bridge {

// Name of the WebKit script message handler that carries invoke requests.
inline constexpr std::string_view kMessageHandlerName = "kavrim";
// Path prefix on the app scheme from which the page pulls channel messages.
inline constexpr std::string_view kChannelPathPrefix = "/__kavrim__/channel/";

// The script injected at document start that defines window.__KAVRIM_HOST__. Its requests carry
// `request_token` (letters and digits only), which the host checks on every request.
std::string hostBridgeScript(std::string_view request_token);

// The script that hands the page its service configuration (window.__KAVRIM_CONFIG__).
std::string configScript(std::string_view api_url, std::string_view cdn_url);

// JavaScript that delivers a host event to every page listener of that name.
std::string eventDispatchScript(std::string_view event, std::string_view payload_json);

}  // namespace kavrim::bridge
