#pragma once
// The output-device list of the main window and the settings that the start-up applies from the
// configuration file.

// Fills 组合框_播放通道 with the sound layer's devices 1 to 128 (item k is device k) and selects item 1.
void ListOutputDevices();
// Applies the stored volume, desktop lyrics, play mode, transparencies, window alpha, lyrics colour and look.
void ApplySavedSettings();
// Takes the stored output channel into the device list, releases the sound layer (every stream ends) and
// sets the selected device up again.
void ApplyOutputDevice();
