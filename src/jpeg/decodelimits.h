#pragma once
// How much of a picture is decoded at once, where the program cannot show a part of
// it first. Plain numbers, so that the small executable, which holds no toolkit,
// bounds its early picture as the program bounds the pictures it picks.

#include <algorithm>
#include <cstdint>

namespace kelvaro {

// The bytes a picture of width × height takes decoded: four a pixel, as the
// windows hold it (grey ones too, once on the screen).
constexpr std::int64_t decodedBytes(std::int64_t width, std::int64_t height) {
    return std::max<std::int64_t>(width, 0) * std::max<std::int64_t>(height, 0) * 4;
}

// A picture no larger than this decoded (2 megapixels and a little more) is
// decoded whole where it is wanted: that takes less than a frame. A pick in a list
// decodes it before the pick's handler returns, so that a file's failure (most
// often no picture at all) is reported there; the executable decodes a command-line
// picture this small for its early window. A larger one would keep either waiting:
// the program shows its visible part first instead.
inline constexpr std::int64_t kDecodeAtOnceBytes = std::int64_t(8) << 20;

} // namespace kelvaro
