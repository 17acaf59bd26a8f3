#include "platform/jpegdecoder.h"

#include "jpeg/exiforientation.h"

#include "jpeg/decodelimits.h"
#include "jpeg/decompression.h"
#include "platform/displaycolours.h"
#include "platform/exiforientation.h"
#include "platform/picturebuffer.h"
#include "platform/pictureloader.h"

#include <QIODevice>
#include <algorithm>
#include <optional>
#include <vector>

// After jpeglib.h, whose configuration names the optional messages.
#include <jerror.h>

namespace kelvaro {
namespace {

// Rows decoded at a time for a picture that is turned a quarter: they are then
// written as short runs into as many rows of the picture.
constexpr int kStripRows = 16;

// An error leaves the picture to QImageReader, on the same library.
JpegRefusal refusalOf(JpegFailure failure) {
    switch (failure) {
    case JpegFailure::damaged:
        return JpegRefusal::damaged;
    case JpegFailure::stopped:
        return JpegRefusal::stopped;
    case JpegFailure::error:
        break;
    }
    return JpegRefusal::notHandled;
}

// Feeds libjpeg from a device in large reads. Past the end of the file it warns
// that the file ended early and gives an end-of-image marker, as libjpeg's own
// sources do, without asking the device again: a damaged marker near the end may
// ask to skip 64 KB, two bytes at a time.
class DeviceSource : public jpeg_source_mgr {
public:
    explicit DeviceSource(QIODevice& device) : jpeg_source_mgr{}, device_(device) {
        init_source = [](j_decompress_ptr) {};
        fill_input_buffer = fill;
        skip_input_data = skip;
        resync_to_restart = jpeg_resync_to_restart;
        term_source = [](j_decompress_ptr) {};
    }

private:
    static DeviceSource& of(j_decompress_ptr info) {
        return *static_cast<DeviceSource*>(info->src);
    }

    static boolean fill(j_decompress_ptr info) {
        static const JOCTET endOfImage[] = {0xff, JPEG_EOI};
        auto& source = of(info);
        const auto got = source.ended_
                             ? 0
                             : source.device_.read(reinterpret_cast<char*>(source.buffer_.data()),
                                                   qint64(source.buffer_.size()));
        if (got <= 0) {
            if (!source.ended_)
                source.endedIn_ = JpegDecompression::placeOf(*info);
            source.ended_ = true;
            WARNMS(info, JWRN_JPEG_EOF);
            source.next_input_byte = endOfImage;
            source.bytes_in_buffer = sizeof endOfImage;
        } else {
            source.next_input_byte = source.buffer_.data();
            source.bytes_in_buffer = size_t(got);
        }
        return TRUE;
    }

    static void skip(j_decompress_ptr info, long count) {
        if (count <= 0)
            return;
        auto& source = of(info);
        while (size_t(count) > source.bytes_in_buffer) {
            count -= long(source.bytes_in_buffer);
            fill(info);
            if (source.ended_)
                return; // nothing but the end-of-image marker is left to skip to
        }
        source.next_input_byte += count;
        source.bytes_in_buffer -= size_t(count);
    }

public:
    // Where the decode stood when the file ended; nothing when it did not.
    std::optional<JpegDecompression::Place> endedIn() const {
        return ended_ ? std::optional(endedIn_) : std::nullopt;
    }

private:
    QIODevice& device_;
    bool ended_ = false;
    JpegDecompression::Place endedIn_;
    std::vector<JOCTET> buffer_ = std::vector<JOCTET>(64 * 1024);
};

// The colour space libjpeg should deliver: the picture's bytes as the QImage
// format holds them, or CMYK, which libjpeg does not turn into RGB.
std::optional<J_COLOR_SPACE> outputSpace(J_COLOR_SPACE stored) {
    switch (stored) {
    case JCS_GRAYSCALE:
        return JCS_GRAYSCALE;
    case JCS_YCbCr:
    case JCS_RGB:
        return kRgb32Space;
    case JCS_CMYK:
    case JCS_YCCK:
        return JCS_CMYK;
    default:
        return std::nullopt;
    }
}

// The stored rows (as decoded, reduced or not), top down, that the file held whole when data was
// lost at `lost`: a scan reads a row of blocks at a time, and a later scan of a progressive file
// only sharpens what its first scan gave.
int rowsHeld(const jpeg_decompress_struct& info, const JpegDecompression::Place& lost) {
    const int height = int(info.output_height);
    if (lost.scan > 1)
        return info.progressive_mode ? height : 0;
    if (lost.components != info.num_components)
        return 0;
    return std::min(height, lost.blockRow * info.max_v_samp_factor * info.min_DCT_scaled_size);
}

// Makes the stored rows from `firstMissing` down transparent in the upright
// picture, so that whatever it is drawn on shows there instead of grey.
void coverMissingRows(QImage& picture, QSize stored, int orientation, int firstMissing) {
    if (picture.format() == QImage::Format_RGB32)
        picture.reinterpretAsFormat(QImage::Format_ARGB32);
    else
        picture = std::move(picture).convertToFormat(QImage::Format_ARGB32);
    const int missing = stored.height() - firstMissing;
    const int width = stored.width();
    QRect area;
    switch (orientation) {
    case 3:
    case 4:
        area = QRect(0, 0, width, missing);
        break;
    case 5:
    case 8:
        area = QRect(firstMissing, 0, missing, width);
        break;
    case 6:
    case 7:
        area = QRect(0, 0, missing, width);
        break;
    default:
        area = QRect(0, firstMissing, width, missing);
        break;
    }
    for (int y = area.top(); y <= area.bottom(); ++y) {
        auto* row = reinterpret_cast<QRgb*>(picture.scanLine(y));
        std::fill(row + area.left(), row + area.left() + area.width(), QRgb(0));
    }
}

// Adobe's CMYK as QImageReader shows it: the stored values are inverted inks, so
// each colour is its value scaled by K.
void cmykToRgb(uchar* row, int width) {
    auto* out = reinterpret_cast<QRgb*>(row);
    for (int i = 0; i < width; ++i) {
        const uchar* in = row + 4 * i;
        const int k = in[3];
        out[i] = qRgb(k * in[0] / 255, k * in[1] / 255, k * in[2] / 255);
    }
}

// Takes the rows libjpeg decodes, top to bottom as stored, and puts them upright
// into the picture: mirrored or flipped rows go straight to their place; for a
// quarter turn a strip of rows is decoded aside and written across.
class UprightRows {
public:
    UprightRows(QImage& picture, QSize stored, int orientation, bool cmyk)
        : bits_(picture.bits()), stride_(picture.bytesPerLine()), pixelBytes_(picture.depth() / 8),
          stored_(stored), cmyk_(cmyk) {
        mirror_ = orientation == 2 || orientation == 3;
        flip_ = orientation == 3 || orientation == 4;
        turn_ = orientation >= 5;
        turnedColumnsBack_ = orientation == 6 || orientation == 7;
        turnedRowsBack_ = orientation == 7 || orientation == 8;
        if (turn_) {
            strip_.resize(size_t(kStripRows) * size_t(stored.width()) * size_t(pixelBytes_));
            for (int k = 0; k < kStripRows; ++k)
                rows_.push_back(strip_.data() + size_t(k) * stored.width() * pixelBytes_);
        } else {
            for (int y = 0; y < stored.height(); ++y)
                rows_.push_back(bits_ + (flip_ ? stored.height() - 1 - y : y) * stride_);
        }
    }

    struct Space {
        JSAMPARRAY rows;
        JDIMENSION count;
    };

    // Where libjpeg writes its next rows, and how many fit there.
    Space next() {
        if (!turn_)
            return {rows_.data() + taken_, JDIMENSION(stored_.height() - taken_)};
        return {rows_.data() + filled_, JDIMENSION(stripHeight() - filled_)};
    }

    // libjpeg wrote `count` rows where next() said.
    void wrote(JDIMENSION count) {
        const int first = turn_ ? filled_ : taken_;
        for (int k = first; k < first + int(count); ++k) {
            if (cmyk_)
                cmykToRgb(rows_[size_t(k)], stored_.width());
            if (mirror_)
                mirror(rows_[size_t(k)]);
        }
        if (!turn_) {
            taken_ += int(count);
            return;
        }
        filled_ += int(count);
        if (filled_ == stripHeight()) {
            if (pixelBytes_ == 1)
                turnStrip<uchar>();
            else
                turnStrip<quint32>();
            taken_ += filled_;
            filled_ = 0;
        }
    }

private:
    int stripHeight() const { return std::min(kStripRows, stored_.height() - taken_); }

    void mirror(uchar* row) const {
        if (pixelBytes_ == 1) {
            std::reverse(row, row + stored_.width());
        } else {
            auto* pixels = reinterpret_cast<quint32*>(row);
            std::reverse(pixels, pixels + stored_.width());
        }
    }

    // Stored pixel (x, y) goes to column y and row x of the turned picture, each
    // counted from the far end where the orientation says so. The strip's rows
    // land side by side in each row of the picture, lowest column first.
    template <class Pixel> void turnStrip() {
        const Pixel* in[kStripRows];
        for (int k = 0; k < filled_; ++k) {
            const int from = turnedColumnsBack_ ? filled_ - 1 - k : k;
            in[k] = reinterpret_cast<const Pixel*>(rows_[size_t(from)]);
        }
        const int rows = filled_;
        const int width = stored_.width();
        const qsizetype stride = stride_;
        const int firstColumn = turnedColumnsBack_ ? stored_.height() - taken_ - rows : taken_;
        uchar* const start = bits_ + qsizetype(turnedRowsBack_ ? width - 1 : 0) * stride;
        const qsizetype step = turnedRowsBack_ ? -stride : stride;
        const auto rowAt = [&](int x) {
            return reinterpret_cast<Pixel*>(start + x * step) + firstColumn;
        };
        // Each row of the picture is written a few bytes at a time, too far apart for
        // the processor to see the pattern: the rows a few steps on are fetched ahead.
        constexpr int kAhead = 4;
        for (int x = 0; x < width; ++x) {
            Pixel* out = rowAt(x);
            __builtin_prefetch(rowAt(std::min(x + kAhead, width - 1)), 1);
            for (int k = 0; k < rows; ++k)
                out[k] = in[k][x];
        }
    }

    uchar* bits_;
    qsizetype stride_;
    int pixelBytes_;
    QSize stored_;
    bool cmyk_;
    bool mirror_ = false;
    bool flip_ = false;
    bool turn_ = false;
    bool turnedColumnsBack_ = false;
    bool turnedRowsBack_ = false;
    std::vector<uchar> strip_;
    std::vector<JSAMPROW> rows_;
    int taken_ = 0;  // stored rows placed in the picture
    int filled_ = 0; // rows waiting in the strip
};

// How the rows come out of libjpeg.
struct Output {
    J_COLOR_SPACE space;
    // Into the display's colours, for a picture with a colour profile that needs it:
    // the decoded picture is converted whole, on every core.
    std::optional<ColourConversion> colours;
    // The stored size of the whole picture, when it is decoded reduced.
    std::optional<QSize> reducedFrom;
};

// Whether a picture over the budget may be decoded reduced, or is refused.
enum class OverBudget { reduce, refuse };

// The least reduction libjpeg offers (a half, a quarter, an eighth) that brings a
// picture of `stored` size within the budget; 0 when none does.
int reductionFor(QSize stored, qint64 budgetBytes) {
    for (const int denominator : {2, 4, 8}) {
        if (decodedBytes((stored.width() + denominator - 1) / denominator,
                         (stored.height() + denominator - 1) / denominator) <= budgetBytes)
            return denominator;
    }
    return 0;
}

// The memory libjpeg holds the coefficients of a file of several scans in while
// it reads them: the whole picture's, reduced or not.
qint64 coefficientBytes(const jpeg_decompress_struct& info) {
    qint64 bytes = 0;
    for (int c = 0; c < info.num_components; ++c) {
        const auto& component = info.comp_info[c];
        bytes += qint64(component.width_in_blocks) * qint64(component.height_in_blocks) * DCTSIZE2 *
                 qint64(sizeof(JCOEF));
    }
    return bytes;
}

// Reads the header and sets the output up; how the rows come out, or why not.
// Afterwards info.output_width and output_height give the decoded size.
std::variant<Output, JpegRefusal> prepare(JpegDecompression& jpeg, DeviceSource& source,
                                          qint64 budgetBytes, OverBudget overBudget) {
    auto& info = jpeg.info();
    if (!jpeg.readHeader([&](jpeg_decompress_struct& created) { created.src = &source; }))
        return refusalOf(jpeg.failure());
    const auto space = outputSpace(info.jpeg_color_space);
    if (!space)
        return JpegRefusal::notHandled;
    const QSize stored(int(info.image_width), int(info.image_height));
    int denominator = 1;
    if (decodedBytes(stored) > budgetBytes) {
        denominator = overBudget == OverBudget::reduce ? reductionFor(stored, budgetBytes) : 0;
        if (denominator == 0 ||
            (jpeg_has_multiple_scans(&info) && coefficientBytes(info) > budgetBytes))
            return JpegRefusal::tooLarge;
    }
    const auto profile = jpeg.colourProfile();
    auto colours =
        *space == JCS_CMYK ? std::nullopt : displayConversionFrom(QByteArrayView(profile));
    jpeg.decodeInto(*space);
    info.scale_num = 1;
    info.scale_denom = unsigned(denominator);
    if (!jpeg.run([&] { jpeg_calc_output_dimensions(&info); }))
        return refusalOf(jpeg.failure());
    return Output{*space, std::move(colours),
                  denominator > 1 ? std::optional(stored) : std::nullopt};
}

} // namespace

bool startsJpeg(QByteArrayView head) {
    return head.startsWith("\xff\xd8");
}

std::optional<QSize> jpegDeclaredSize(QIODevice& file) {
    DeviceSource source(file);
    JpegDecompression jpeg;
    if (!jpeg.readHeader([&](jpeg_decompress_struct& created) { created.src = &source; }))
        return std::nullopt;
    const auto& info = jpeg.info();
    const QSize stored(int(info.image_width), int(info.image_height));
    return orientationTurnsSideways(jpeg.orientation()) ? stored.transposed() : stored;
}

JpegDecoded decodeJpeg(QIODevice& file, qint64 budgetBytes, const StopAsked& stopAsked) {
    DeviceSource source(file);
    JpegDecompression jpeg;
    jpeg.goOnPastTheEnd();
    auto& info = jpeg.info();
    const auto prepared = prepare(jpeg, source, budgetBytes, OverBudget::reduce);
    if (const auto* refusal = std::get_if<JpegRefusal>(&prepared))
        return *refusal;
    const auto& output = std::get<Output>(prepared);
    const auto space = output.space;
    const QSize stored(int(info.output_width), int(info.output_height));

    const int orientation = jpeg.orientation();
    QImage picture =
        newPicture(orientation >= 5 ? stored.transposed() : stored,
                   space == JCS_GRAYSCALE ? QImage::Format_Grayscale8 : QImage::Format_RGB32);
    if (picture.isNull())
        return JpegRefusal::damaged; // no memory for it: unreadable, as QImageReader says
    UprightRows rows(picture, stored, orientation, space == JCS_CMYK);

    bool severalScans = false;
    const bool decoded = jpeg.run([&] {
        severalScans = jpeg_has_multiple_scans(&info);
        jpeg_start_decompress(&info);
        while (info.output_scanline < info.output_height) {
            if (stopAsked && stopAsked())
                jpeg.fail(JpegFailure::stopped);
            // A file that ended before its first row (a header declaring a huge
            // picture over a few bytes) is refused now, not after rows of nothing.
            if (const auto& lost = jpeg.lostFrom(); lost && rowsHeld(info, *lost) <= 0)
                jpeg.fail(JpegFailure::damaged);
            const auto space = rows.next();
            rows.wrote(jpeg_read_scanlines(&info, space.rows, space.count));
        }
        jpeg_finish_decompress(&info);
    });
    if (!decoded)
        return refusalOf(jpeg.failure());
    if (output.colours)
        convertPicture(picture, *output.colours);
    // Cut short: what the file held is shown, the rest left open; a progressive
    // file lacks refinements all over, a sequential one rows at the bottom. An
    // arithmetic-coded scan misses data with no warning but the early end.
    auto lost = jpeg.lostFrom();
    if (!lost && info.arith_code)
        lost = source.endedIn();
    const int held = lost ? rowsHeld(info, *lost) : stored.height();
    if (held <= 0)
        return JpegRefusal::damaged;
    if (held < stored.height())
        coverMissingRows(picture, stored, orientation, held);
    if (jpeg.endedEarly() && (held < stored.height() || severalScans))
        markPartRead(picture);
    if (output.reducedFrom)
        markReduced(picture,
                    orientation >= 5 ? output.reducedFrom->transposed() : *output.reducedFrom);
    return picture;
}

JpegDecoded decodeJpegRegion(QIODevice& file, qint64 budgetBytes, QRect region,
                             const StopAsked& stopAsked) {
    DeviceSource source(file);
    JpegDecompression jpeg;
    auto& info = jpeg.info();
    const auto prepared = prepare(jpeg, source, budgetBytes, OverBudget::refuse);
    if (const auto* refusal = std::get_if<JpegRefusal>(&prepared))
        return *refusal;
    const auto& output = std::get<Output>(prepared);
    const auto space = output.space;
    const QSize stored(int(info.image_width), int(info.image_height));
    // A turned or mirrored picture's region lies elsewhere in the stored rows: that
    // part is decoded, then turned.
    const int orientation = jpeg.orientation();
    const bool sideways = orientationTurnsSideways(orientation);
    region &= QRect(QPoint(0, 0), sideways ? stored.transposed() : stored);
    if (region.isEmpty())
        return JpegRefusal::notHandled;
    const auto part = storedRegion({region.left(), region.top(), region.width(), region.height()},
                                   orientation, stored.width(), stored.height());
    region = QRect(part.left, part.top, part.width, part.height);
    QImage picture = newPicture(region.size(), space == JCS_GRAYSCALE ? QImage::Format_Grayscale8
                                                                      : QImage::Format_RGB32);
    if (picture.isNull())
        return JpegRefusal::damaged;
    const int pixelBytes = picture.depth() / 8;

    // The crop and the skip begin a block of MCUs early, so that the smooth
    // upsampling of the region's edge pixels sees their true neighbours and gives
    // exactly the whole decode's pixels there.
    const int margin = 2 * DCTSIZE * std::max(info.max_h_samp_factor, info.max_v_samp_factor);
    std::vector<uchar> row;
    const bool decoded = jpeg.run([&] {
        jpeg_start_decompress(&info);
        auto left = JDIMENSION(std::max(0, region.left() - margin));
        auto width = JDIMENSION(std::min(stored.width(), region.right() + 1 + margin)) - left;
        jpeg_crop_scanline(&info, &left, &width);
        const auto skip = JDIMENSION(std::max(0, region.top() - margin));
        if (skip > 0)
            jpeg_skip_scanlines(&info, skip);
        row.resize(size_t(info.output_width) * size_t(info.output_components));
        JSAMPROW rowStart = row.data();
        while (int(info.output_scanline) <= region.bottom()) {
            if (stopAsked && stopAsked())
                jpeg.fail(JpegFailure::stopped);
            const int y = int(info.output_scanline);
            jpeg_read_scanlines(&info, &rowStart, 1);
            if (y < region.top())
                continue;
            if (space == JCS_CMYK)
                cmykToRgb(row.data(), int(info.output_width));
            std::copy_n(row.data() + size_t(region.left() - int(left)) * pixelBytes,
                        size_t(region.width()) * pixelBytes, picture.scanLine(y - region.top()));
        }
        // Rows past the file's end are grey: the region is not the picture's.
        if (jpeg.endedEarly())
            jpeg.fail(JpegFailure::damaged);
        jpeg_abort_decompress(&info);
    });
    if (!decoded)
        return refusalOf(jpeg.failure());
    if (output.colours)
        convertPicture(picture, *output.colours);
    return turnedUpright(std::move(picture), orientation);
}

} // namespace kelvaro
