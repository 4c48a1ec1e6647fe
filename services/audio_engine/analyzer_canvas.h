#pragma once
// What AudioEngine::DrawSpectrum draws on: a canvas control of the window kit, seen through the few drawing
// steps the spectrum needs. The window that owns the control supplies an implementation.
#include <cstdint>

class SpectrumCanvas {
  public:
    virtual ~SpectrumCanvas() = default;
    virtual int Width() const = 0;   // pixels
    virtual int Height() const = 0;  // pixels
    virtual void Clear() = 0;
    // Colours are 0x00BBGGRR values. The gradient runs from `colour1` to `colour2` down the rectangle.
    virtual void FillGradientRect(int x, int y, int width, int height, int32_t colour1, int32_t colour2) = 0;
    virtual void FillRect(int x, int y, int width, int height, int32_t colour) = 0;
    // Copies the canvas area (0, 0, width, height) to the control at (0, 0).
    virtual void Present(int width, int height) = 0;
};
