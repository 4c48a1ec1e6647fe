#pragma once
// Values the player's texts use that are ours to choose.

// The maker's web-site address, named in the welcome text.
inline constexpr const char* kMakerSiteAddress = "https://sonaro.example.org";
