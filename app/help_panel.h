// Texts and colours of the help and settings panel, and of the hint that the
// frame draws on every frame.
#pragma once

#include <cstdint>

#include "app/cp1251.h"

namespace help {

// GDI colour values 0x00BBGGRR.
constexpr uint32_t kHeaderColor = 0x6400C8;   // red 200, green 0, blue 100
constexpr uint32_t kLabelColor = 0x64C800;    // red 0, green 200, blue 100
constexpr uint32_t kKeyColor = 0xFFB400;      // red 0, green 180, blue 255
constexpr uint32_t kValueColor = 0xFF00B4;    // red 180, green 0, blue 255
constexpr uint32_t kGrey = 0x808080;

constexpr int kPanelWidth = 640;
constexpr int kPanelHeight = 200;

constexpr auto kHint = cp1251(u8"Справка: [h]");

}  // namespace help
