#pragma once
// The output-device list of the main window and the settings that the start-up applies from the
// configuration file, with the pieces of the look that the skin window applies the same way.
#include <cstdint>
#include <string>
#include <string_view>

namespace kit {
class ComboBox;
}

// Fills 组合框_播放通道 with the sound layer's devices 1 to 128 (item k is device k) and selects item 1.
void ListOutputDevices();
// The same listing into any device list (the settings window's): devices 1 to 128, then item 1 selected.
void FillOutputDeviceList(kit::ComboBox& devices);
// Applies the stored volume, desktop lyrics, play mode, transparencies, window alpha, lyrics colour and look.
void ApplySavedSettings();
// Takes the stored output channel into the device list, releases the sound layer (every stream ends) and
// sets the selected device up again.
void ApplyOutputDevice();

// The lowest window alpha: what the skin window's transparency slider gives at its left end. A stored alpha
// is brought into 50..255 wherever it is applied or stored, so no value makes the window invisible.
inline constexpr int kLowestWindowAlpha = 50;
int ClampWindowAlpha(int alpha);

// The largest background picture the frame takes.
inline constexpr std::int64_t kMaxBackgroundPictureBytes = std::int64_t{64} << 20;
// The bytes of a background picture file (a GBK path); empty when the path names no regular file (a FIFO or
// a device is never opened for a wait), the file is larger than kMaxBackgroundPictureBytes, cannot be read,
// or does not decode as a picture.
std::string ReadBackgroundPicture(std::string_view gbkPath);

// Creates the configuration file's folder (both levels) when it is missing, so the next write has a place.
void EnsureConfigurationFolder();
// Stores a choice the user just made, or forgets a key, creating the configuration file's folder first: it
// may have been removed by hand, and the choice must not be lost for it.
void StoreSetting(const char* section, const char* key, std::string_view value);
void ForgetSetting(const char* section, const char* key);

// A Windows colour value (0x00BBGGRR, the top byte ignored) as the kit's opaque ARGB.
std::uint32_t ArgbFromColorRef(int colorRef);

// Pieces of the main window's look, applied by the start-up and by the skin window.
// The colour look (7) in an ARGB colour.
void ApplyColourLook(std::uint32_t argb);
// The picture look (3): background colour 0 and the picture's bytes.
void ApplyPictureLook(std::string pictureBytes);
// The transparency of both panels, 0 to 255.
void ApplyPanelTransparency(int value);
// The window alpha, clamped as ClampWindowAlpha says.
void ApplyWindowAlpha(int alpha);
