#pragma once
// One libjpeg-turbo decompression, set up as the program decodes every JPEG: the
// executable's early window and the program's own decoder both decode through it,
// so that they give the same pixels and stop at the same damage. Plain C++ over
// libjpeg, so that the small executable links it without the toolkit.

#include <bit>
#include <csetjmp>
#include <cstdint>
#include <cstdio> // jpeglib.h uses FILE and size_t without including them
#include <optional>
#include <vector>

#include <jpeglib.h>

namespace kelvaro {

// Why libjpeg's work was cut short.
enum class JpegFailure {
    // libjpeg stopped with an error: no JPEG, a header it cannot read, no memory.
    error,
    // Corrupt where libjpeg notices (lost entropy data, restart markers out of
    // order), or cut short where that loses rows: nothing of it is shown, rather
    // than a picture patched with grey or noise.
    damaged,
    // Whoever asked for the picture no longer wants it.
    stopped,
};

// The colour space libjpeg delivers as 32-bit pixels 0x00RRGGBB in the machine's
// byte order: QImage's RGB32, and an X server's 24-bit TrueColor.
inline constexpr J_COLOR_SPACE kRgb32Space =
    std::endian::native == std::endian::little ? JCS_EXT_BGRX : JCS_EXT_XRGB;

class JpegDecompression {
public:
    JpegDecompression();
    ~JpegDecompression();
    JpegDecompression(const JpegDecompression&) = delete;
    JpegDecompression& operator=(const JpegDecompression&) = delete;

    // Runs a step that calls libjpeg; false when libjpeg stopped it (failure()
    // says why). A jump out of it skips destructors, so a step holds nothing that
    // needs one.
    template <class Step> bool run(const Step& step) {
        if (setjmp(errors_.jump) != 0)
            return false;
        step();
        return true;
    }

    // Reads the header of the JPEG that `feed` gives: it is handed the created
    // decompression to set its source (and a progress monitor) on. An EXIF block
    // (APP1) is kept in info().marker_list, and a colour profile (APP2) for
    // colourProfile(). False when libjpeg stopped.
    template <class Feed> bool readHeader(const Feed& feed) {
        return run([&] {
            jpeg_create_decompress(&info_);
            feed(info_);
            jpeg_save_markers(&info_, JPEG_APP0 + 1, 0xffff);
            jpeg_save_markers(&info_, JPEG_APP0 + 2, 0xffff);
            jpeg_read_header(&info_, TRUE);
        });
    }

    // After the header: the rows come out in `space`, decoded with the accurate
    // integer DCT and smooth chroma upsampling (libjpeg's defaults, which
    // QImageReader keeps at its default quality and djpeg uses).
    void decodeInto(J_COLOR_SPACE space);

    // After the header: the ICC profile embedded in the file, put together from its
    // APP2 pieces; empty when there is none or a piece is missing.
    std::vector<std::uint8_t> colourProfile();

    // After the header: the EXIF orientation (1 to 8) of the first APP1 segment,
    // as QImageReader reads it; 1 when there is none.
    int orientation() const;

    jpeg_decompress_struct& info() { return info_; }
    JpegFailure failure() const { return errors_.failure; }
    // Whether libjpeg warned of anything, damage it went on over included.
    bool warned() const { return errors_.num_warnings > 0; }
    // Whether the file ended before its end-of-image marker. A scan that ends just
    // short of the marker still has all its rows, so the caller judges it.
    bool endedEarly() const { return errors_.endedEarly; }
    // Lets the decode go on past the file's early end, the rows beyond it made of
    // nothing, for a caller that shows what was read and covers the rest; by
    // default lost data there is damage like any other.
    void goOnPastTheEnd() { errors_.pastTheEnd = true; }

    // Where the decode was when it first lacked data past the file's end.
    struct Place {
        int scan = 0;       // counted from 1
        int blockRow = 0;   // the row of blocks (iMCU row) being read
        int components = 0; // the components of that scan
    };
    // Where data past the end was first missed; nothing when none was.
    const std::optional<Place>& lostFrom() const { return errors_.lostFrom; }
    // The place a decompression stands at now.
    static Place placeOf(const jpeg_decompress_struct& info) {
        return {info.input_scan_number, int(info.input_iMCU_row), info.comps_in_scan};
    }

    // Within a step: stops the decompression, for `why`.
    [[noreturn]] void fail(JpegFailure why);
    // The same from a callback libjpeg calls, a progress monitor say.
    [[noreturn]] static void failFrom(j_common_ptr info, JpegFailure why);

private:
    struct Errors : jpeg_error_mgr {
        std::jmp_buf jump;
        JpegFailure failure = JpegFailure::error;
        bool endedEarly = false;
        bool pastTheEnd = false;
        std::optional<Place> lostFrom;
    };

    static void onError(j_common_ptr info);
    static void onMessage(j_common_ptr info, int level);

    Errors errors_;
    jpeg_decompress_struct info_{};
};

} // namespace kelvaro
