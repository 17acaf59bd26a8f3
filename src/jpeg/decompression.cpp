#include "jpeg/decompression.h"

#include "jpeg/exiforientation.h"

// After jpeglib.h, whose configuration names the optional messages.
#include <jerror.h>

#include <cstdlib>

namespace kelvaro {
namespace {

// Nothing is printed: what libjpeg reports is judged here.
void silent(j_common_ptr) {}

} // namespace

JpegDecompression::JpegDecompression() : errors_{} {
    info_.err = jpeg_std_error(&errors_);
    errors_.error_exit = onError;
    errors_.emit_message = onMessage;
    errors_.output_message = silent;
}

// Also before the decompression was created: libjpeg then has nothing to free.
JpegDecompression::~JpegDecompression() {
    jpeg_destroy_decompress(&info_);
}

void JpegDecompression::decodeInto(J_COLOR_SPACE space) {
    info_.out_color_space = space;
    info_.dct_method = JDCT_ISLOW;
    info_.do_fancy_upsampling = TRUE;
}

std::vector<std::uint8_t> JpegDecompression::colourProfile() {
    JOCTET* bytes = nullptr;
    unsigned int length = 0;
    if (!jpeg_read_icc_profile(&info_, &bytes, &length))
        return {};
    std::vector<std::uint8_t> profile(bytes, bytes + length);
    std::free(bytes);
    return profile;
}

int JpegDecompression::orientation() const {
    for (auto* marker = info_.marker_list; marker; marker = marker->next)
        if (marker->marker == JPEG_APP0 + 1)
            return exifOrientation(std::span(marker->data, marker->data_length));
    return 1;
}

void JpegDecompression::fail(JpegFailure why) {
    failFrom(reinterpret_cast<j_common_ptr>(&info_), why);
}

void JpegDecompression::failFrom(j_common_ptr info, JpegFailure why) {
    auto& errors = *static_cast<Errors*>(info->err);
    errors.failure = why;
    std::longjmp(errors.jump, 1);
}

void JpegDecompression::onError(j_common_ptr info) {
    failFrom(info, JpegFailure::error);
}

// libjpeg goes on after a warning, filling what it lost with grey or with noise;
// warnings of lost entropy data stop the decode instead. An early end of the file
// is only noted (endedEarly).
void JpegDecompression::onMessage(j_common_ptr info, int level) {
    if (level >= 0)
        return; // tracing
    auto& errors = *static_cast<Errors*>(info->err);
    ++errors.num_warnings;
    switch (errors.msg_code) {
    case JWRN_HIT_MARKER:
    case JWRN_HUFF_BAD_CODE:
    case JWRN_ARITH_BAD_CODE:
    case JWRN_MUST_RESYNC:
        if (errors.endedEarly && errors.pastTheEnd) {
            // What the file never held: the caller covers those rows.
            if (!errors.lostFrom)
                errors.lostFrom = placeOf(*reinterpret_cast<j_decompress_ptr>(info));
            break;
        }
        failFrom(info, JpegFailure::damaged);
    case JWRN_JPEG_EOF:
        errors.endedEarly = true;
        break;
    default:
        break;
    }
}

} // namespace kelvaro
