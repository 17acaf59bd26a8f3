#pragma once
// The picture named on the program's command line, decoded on a thread of its own
// from the first moment of the process, while the toolkit starts and the windows
// are built, so that it is ready when the file list picks it. Only what the pick
// would decode at once is taken on: a JPEG small enough (larger pictures have
// their visible part decoded first when picked). Anything else, and any failure,
// is left to the pick, which reports it in its own words. Where the executable
// has decoded the picture before the program was loaded, that decode is taken.

#include "platform/picturereadahead.h"

#include <QString>
#include <functional>
#include <future>
#include <optional>

namespace kelvaro {

class StartPicture {
public:
    // What the executable decoded before the program was loaded, if anything; may
    // wait for that decode.
    using DecodedEarlier = std::function<std::optional<DecodedPicture>()>;

    // Starts decoding `path`, a file name as the command line gives it, unless
    // `decodedEarlier` gives it (with the file's state when it was decoded).
    // `mostBytes`: the most decoded bytes taken on.
    // Dropping it waits for the decode, which is short: the picture is small.
    StartPicture(const QString& path, qint64 mostBytes, DecodedEarlier decodedEarlier = {});

    // The picture at `path`, when it is the one decoded and the file has not changed
    // since; nothing otherwise. Waits for the decode. Hands the picture out once.
    std::optional<DecodedPicture> take(const QString& path);

private:
    QString path_;
    std::future<std::optional<DecodedPicture>> decode_;
};

} // namespace kelvaro
