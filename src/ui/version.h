#pragma once

namespace kelvaro {

inline constexpr int kVersionMajor = 4;
inline constexpr int kVersionMinor = 0;
inline constexpr int kVersionRevision = 4;
inline constexpr const char* kWindowCaption = "Kelvaro 4";
// The maker's home page, opened from the About box.
inline constexpr const char* kHomePageAddress = "https://kelvaro.example.org/";

} // namespace kelvaro
