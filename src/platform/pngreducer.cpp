#include "platform/pngreducer.h"

#include "jpeg/decodelimits.h"
#include "platform/displaycolours.h"
#include "platform/failures.h"
#include "platform/picturebuffer.h"
#include "platform/pictureloader.h"

#include <QCoreApplication>
#include <QIODevice>
#include <algorithm>
#include <cmath>
#include <csetjmp>
#include <vector>

#include <png.h>

namespace kelvaro {
namespace {

quint32 bigEndian(const char* bytes) {
    const auto* b = reinterpret_cast<const uchar*>(bytes);
    return quint32(b[0]) << 24 | quint32(b[1]) << 16 | quint32(b[2]) << 8 | quint32(b[3]);
}

// The least whole factor that brings `whole` within the budget; 0 when none does.
int reductionFor(QSize whole, qint64 budgetBytes) {
    const auto reduced = [&](int factor) {
        return decodedBytes((whole.width() + factor - 1) / factor,
                            (whole.height() + factor - 1) / factor);
    };
    const int most = std::max(whole.width(), whole.height());
    int factor = std::max(
        2, int(std::sqrt(double(decodedBytes(whole)) / double(std::max<qint64>(budgetBytes, 1)))));
    while (factor <= most && reduced(factor) > budgetBytes)
        ++factor;
    return factor <= most ? factor : 0;
}

Failure unreadable() {
    return Failure{
        PictureFailure::loaderFailed,
        QCoreApplication::translate("QImageReader", "Unable to read image data").toStdString()};
}

// One libpng read from a device. The state a jump out of libpng must find intact
// lives here, outside the frame that set the jump.
class PngRead {
public:
    explicit PngRead(QIODevice& device) : device_(device) {
        png_ = png_create_read_struct(PNG_LIBPNG_VER_STRING, this, onError, onWarning);
        if (png_)
            info_ = png_create_info_struct(png_);
    }
    ~PngRead() { png_destroy_read_struct(&png_, &info_, nullptr); }
    PngRead(const PngRead&) = delete;
    PngRead& operator=(const PngRead&) = delete;

    bool created() const { return png_ && info_; }

    // Runs a step that calls libpng; false when libpng stopped it with an error.
    // The step holds nothing that needs a destructor.
    template <class Step> bool run(const Step& step) {
        if (setjmp(png_jmpbuf(png_)) != 0)
            return false;
        step();
        return true;
    }

    png_structp png() const { return png_; }
    png_infop info() const { return info_; }

    // Reads the header and asks for 8-bit RGBA rows; whether the picture has alpha.
    bool readHeader(bool& alpha, bool& interlaced) {
        return run([&] {
            png_set_read_fn(png_, this, readFrom);
            png_read_info(png_, info_);
            const int colourType = png_get_color_type(png_, info_);
            alpha =
                (colourType & PNG_COLOR_MASK_ALPHA) || png_get_valid(png_, info_, PNG_INFO_tRNS);
            interlaced = png_get_interlace_type(png_, info_) != PNG_INTERLACE_NONE;
            png_set_expand(png_);
            png_set_strip_16(png_);
            png_set_gray_to_rgb(png_);
            if (!(colourType & PNG_COLOR_MASK_ALPHA))
                png_set_filler(png_, 0xff, PNG_FILLER_AFTER);
            png_read_update_info(png_, info_);
        });
    }

    QByteArrayView colourProfile() const {
        png_charp name = nullptr;
        int compression = 0;
        png_bytep profile = nullptr;
        png_uint_32 length = 0;
        if (!png_get_iCCP(png_, info_, &name, &compression, &profile, &length))
            return {};
        return QByteArrayView(reinterpret_cast<const char*>(profile), qsizetype(length));
    }

private:
    static void readFrom(png_structp png, png_bytep data, size_t length) {
        auto& read = *static_cast<PngRead*>(png_get_io_ptr(png));
        if (read.device_.read(reinterpret_cast<char*>(data), qint64(length)) != qint64(length))
            png_error(png, "cut short");
    }
    [[noreturn]] static void onError(png_structp png, png_const_charp) { png_longjmp(png, 1); }
    static void onWarning(png_structp, png_const_charp) {}

    QIODevice& device_;
    png_structp png_ = nullptr;
    png_infop info_ = nullptr;
};

// Adds rows of 8-bit RGBA pixels into one row of the reduced picture: each of
// its pixels the average of a factor x factor square, colours weighted by alpha.
class RowAverage {
public:
    RowAverage(int sourceWidth, int factor)
        : sourceWidth_(sourceWidth), factor_(factor),
          sums_(size_t((sourceWidth + factor - 1) / factor) * 4) {}

    void add(const uchar* rgba) {
        quint32* sum = sums_.data();
        for (int x = 0; x < sourceWidth_; sum += 4) {
            const int end = std::min(x + factor_, sourceWidth_);
            for (; x < end; ++x) {
                const uchar* pixel = rgba + 4 * x;
                const quint32 alpha = pixel[3];
                sum[0] += pixel[0] * alpha;
                sum[1] += pixel[1] * alpha;
                sum[2] += pixel[2] * alpha;
                sum[3] += alpha;
            }
        }
        ++rows_;
    }

    bool full() const { return rows_ == factor_; }
    bool empty() const { return rows_ == 0; }

    // Writes the averaged row, premultiplied, and starts the next.
    void writeTo(QRgb* out) {
        const int width = int(sums_.size() / 4);
        for (int x = 0; x < width; ++x) {
            const int columns = std::min(factor_, sourceWidth_ - x * factor_);
            const quint64 count = quint64(columns) * quint64(rows_);
            const quint32* sum = &sums_[size_t(x) * 4];
            out[x] = qRgba(int(sum[0] / (count * 255)), int(sum[1] / (count * 255)),
                           int(sum[2] / (count * 255)), int(sum[3] / count));
        }
        std::fill(sums_.begin(), sums_.end(), 0);
        rows_ = 0;
    }

private:
    int sourceWidth_;
    int factor_;
    // Red, green and blue times alpha, and alpha, per reduced pixel. A factor up
    // to 256 keeps each within 32 bits.
    std::vector<quint32> sums_;
    int rows_ = 0;
};

// The most a row of the reduced picture is made of: its sums stay within 32 bits.
constexpr int kMostFactor = 256;

} // namespace

std::optional<QSize> pngDeclaredSize(QByteArrayView head) {
    static constexpr char kSignature[] = "\x89PNG\r\n\x1a\n";
    if (head.size() < kPngHeadBytes || !head.startsWith(kSignature) ||
        head.sliced(12, 4) != QByteArrayView("IHDR"))
        return std::nullopt;
    const auto width = bigEndian(head.data() + 16);
    const auto height = bigEndian(head.data() + 20);
    // A PNG's sides fit 31 bits, and so a QSize.
    if (width == 0 || height == 0 || width > PNG_UINT_31_MAX || height > PNG_UINT_31_MAX)
        return std::nullopt;
    return QSize(int(width), int(height));
}

Outcome<QImage> decodePngReduced(QIODevice& file, qint64 budgetBytes, const StopAsked& stopAsked) {
    PngRead read(file);
    if (!read.created())
        return unreadable();
    bool alpha = false;
    bool interlaced = false;
    if (!read.readHeader(alpha, interlaced))
        return unreadable();
    const QSize whole(int(png_get_image_width(read.png(), read.info())),
                      int(png_get_image_height(read.png(), read.info())));
    const int factor = reductionFor(whole, budgetBytes);
    if (interlaced || factor == 0 || factor > kMostFactor)
        return pictureTooLarge();
    const QSize reduced((whole.width() + factor - 1) / factor,
                        (whole.height() + factor - 1) / factor);
    QImage picture =
        newPicture(reduced, alpha ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB32);
    if (picture.isNull())
        return pictureTooLarge();

    std::vector<uchar> row(size_t(whole.width()) * 4);
    RowAverage average(whole.width(), factor);
    int written = 0;
    bool stopped = false;
    const bool complete = read.run([&] {
        png_bytep rowStart = row.data();
        for (int y = 0; y < whole.height(); ++y) {
            if (stopAsked && stopAsked()) {
                stopped = true;
                return;
            }
            png_read_row(read.png(), rowStart, nullptr);
            average.add(row.data());
            if (average.full())
                average.writeTo(reinterpret_cast<QRgb*>(picture.scanLine(written++)));
        }
        if (!average.empty())
            average.writeTo(reinterpret_cast<QRgb*>(picture.scanLine(written++)));
        png_read_end(read.png(), nullptr);
    });
    if (stopped)
        return Failure{PictureFailure::loaderFailed, "Stopped: the picture is no longer wanted."};
    if (!complete && written < reduced.height()) {
        if (written == 0)
            return unreadable();
        // What the file held is shown; the rest lets the window's background through.
        if (picture.format() == QImage::Format_RGB32)
            picture.reinterpretAsFormat(QImage::Format_ARGB32_Premultiplied);
        for (int y = written; y < reduced.height(); ++y)
            std::fill_n(reinterpret_cast<QRgb*>(picture.scanLine(y)), reduced.width(), QRgb(0));
        markPartRead(picture);
    }
    toDisplayColours(picture, read.colourProfile());
    markReduced(picture, whole);
    return picture;
}

} // namespace kelvaro
