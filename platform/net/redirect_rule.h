#pragma once
// The one redirect rule of every download of the programs (the web requests and the sound layer's streams):
// an address fetched over https may only be redirected to https, so an answer that was to come encrypted
// and verified never falls back to plain http; an http address may go on to either. The text is libcurl's
// CURLOPT_REDIR_PROTOCOLS_STR value.
#include <string_view>

namespace net {

inline const char* RedirectProtocols(std::string_view scheme) {
    return scheme == "https" ? "https" : "http,https";
}

}  // namespace net
