/*
 * Builds a folder's gallery page in three stages: checks, thumbnails, page. writeGallery() first
 * refuses a missing folder or a page that lacks the generator mark, so nothing has been written
 * when it does. It then runs thumbnailOf() for the pictures in parallel, which gives one Entry for
 * each, and looks up their descriptions one after another in the same order. page() turns the two
 * lists into HTML as a single string, which replaces the old page only once it is completely
 * written.
 */
#include "gallery.h"

#include "storage/failures.h"
#include "thumbnails.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QPainter>
#include <QSaveFile>
#include <QUrl>
#include <QtConcurrent/QtConcurrentMap>

namespace kelvaro {
namespace {

// Marks a page as kv_html's own, so that a later run may replace it.
constexpr const char* kGeneratorMark = "<meta name=\"generator\" content=\"kv_html\">";

// A picture without a thumbnail has an invalid size as well. It stays in the list, so the page
// still names it and links to it.
struct Entry {
    QString name;
    QString thumbnail; // file name inside the thumbnail folder; empty when unreadable
    QSize size;
};

// Makes the picture's thumbnail unless an up-to-date one is there already.
Entry thumbnailOf(const QDir& folder, const QDir& thumbnails, const QString& name) {
    // The suffix is added to the full name, so a.png and a.jpg get a.png.jpg and a.jpg.jpg and do
    // not overwrite each other.
    const auto picture = folder.filePath(name);
    const auto thumbnailName = name + QStringLiteral(".jpg");
    const auto thumbnailPath = thumbnails.filePath(thumbnailName);
    const QFileInfo existing(thumbnailPath);
    // Equal times count as up to date. The size is asked of the reader, which does not need to
    // decode the whole JPEG for it. If it is invalid, as for a damaged file, the thumbnail is made
    // again below.
    if (existing.exists() && existing.lastModified() >= QFileInfo(picture).lastModified()) {
        const auto size = QImageReader(thumbnailPath).size();
        if (size.isValid())
            return {name, thumbnailName, size};
    }
    auto image = loadThumbnail(picture);
    // A null image has no alpha channel, so a picture that could not be loaded skips this block
    // and is caught by the isNull() check.
    if (image.hasAlphaChannel()) {
        // JPEG has no transparency: transparent parts show the page's white.
        QImage flat(image.size(), QImage::Format_RGB32);
        flat.fill(Qt::white);
        // The painter is a temporary that ends with this statement, so painting is finished before
        // the image is handed on.
        QPainter(&flat).drawImage(0, 0, image);
        image = flat;
    }
    // A thumbnail that cannot be saved is treated like a picture that cannot be read: the page
    // shows "no preview" for it.
    if (image.isNull() || !image.save(thumbnailPath, "JPG", 85))
        return {name, {}, {}};
    return {name, thumbnailName, image.size()};
}

// Takes one part of a path at a time, because a "/" would be encoded too. The name "a b#1.jpg"
// becomes "a%20b%231.jpg". The result is plain ASCII, so it needs no HTML escaping inside an
// attribute.
QString link(const QString& name) {
    // Every character a URL or HTML could read as syntax is percent-encoded, so
    // a name never becomes a scheme, a query or a fragment.
    return QString::fromLatin1(QUrl::toPercentEncoding(name));
}

QString multiline(const QString& text) {
    // Escaping comes first, or the <br> tags would be escaped as well. "\r\n" is reduced before
    // "\n" so that no "\r" is left behind: "a\r\nb<c" gives "a<br>b&lt;c".
    auto escaped = text.toHtmlEscaped();
    escaped.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    escaped.replace(QLatin1Char('\n'), QStringLiteral("<br>"));
    return escaped;
}

// Only the first 4096 bytes are searched, so page() has to keep the mark near the top, ahead of
// the title, whose length varies. A file that cannot be opened counts as someone else's and is
// left alone.
bool isOurPage(const QString& path) {
    QFile page(path);
    if (!page.open(QIODevice::ReadOnly))
        return false;
    return page.read(4096).contains(kGeneratorMark);
}

// The two lists run in parallel: descriptions[i] belongs to entries[i], so they must have the same
// length and order.
QString page(const QString& title, const QList<Entry>& entries, const QStringList& descriptions) {
    QString html;
    html += QStringLiteral("<!DOCTYPE html>\n<html>\n<head>\n<meta charset=\"utf-8\">\n");
    html += QString::fromLatin1(kGeneratorMark) + QLatin1Char('\n');
    html += QStringLiteral(
        "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n");
    html += QStringLiteral("<title>%1</title>\n").arg(title.toHtmlEscaped());
    html += QStringLiteral(
        "<style>\n"
        "body { font-family: sans-serif; background: #f2f2f2; color: #222; margin: 1.5em; }\n"
        ".gallery { display: flex; flex-wrap: wrap; gap: 1em; }\n"
        "figure { margin: 0; width: 180px; padding: 10px; background: #fff;\n"
        "         box-shadow: 0 1px 3px rgba(0, 0, 0, 0.25); }\n"
        "figure a.picture { display: flex; height: 120px; align-items: center;\n"
        "                   justify-content: center; color: #888; }\n"
        "figcaption { margin-top: 0.5em; font-size: 0.85em; overflow-wrap: anywhere; }\n"
        "figcaption .name { display: block; font-weight: bold; }\n"
        "</style>\n</head>\n<body>\n");
    html += QStringLiteral("<h1>%1</h1>\n").arg(title.toHtmlEscaped());
    html += QStringLiteral("<p>%1 %2</p>\n<div class=\"gallery\">\n")
                .arg(entries.size())
                .arg(entries.size() == 1 ? QStringLiteral("picture") : QStringLiteral("pictures"));
    for (qsizetype i = 0; i < entries.size(); ++i) {
        const auto& entry = entries[i];
        const auto name = entry.name.toHtmlEscaped();
        html += QStringLiteral("<figure>\n<a class=\"picture\" href=\"%1\">").arg(link(entry.name));
        if (entry.thumbnail.isEmpty()) {
            html += QStringLiteral("no preview");
        } else {
            // One arg() call: a later call would read the "%3C" of an encoded name as a marker.
            html += QStringLiteral("<img src=\"%1/%2\" width=\"%3\" height=\"%4\" alt=\"%5\">")
                        .arg(link(QString::fromLatin1(kThumbnailFolder)), link(entry.thumbnail),
                             QString::number(entry.size.width()),
                             QString::number(entry.size.height()), name);
        }
        html += QStringLiteral("</a>\n<figcaption><span class=\"name\">%1</span>").arg(name);
        // A picture with an empty description gets no span at all, only its name.
        if (!descriptions[i].isEmpty())
            html += QStringLiteral("<span class=\"description\">%1</span>")
                        .arg(multiline(descriptions[i]));
        html += QStringLiteral("</figcaption>\n</figure>\n");
    }
    html += QStringLiteral("</div>\n</body>\n</html>\n");
    return html;
}

} // namespace

Outcome<Gallery> writeGallery(const QString& folderPath, const DescriptionStore& store) {
    auto folderText = folderPath;
    // With the "/" added, both spellings of the folder look up descriptions under the same text.
    if (!folderText.endsWith(QLatin1Char('/')))
        folderText += QLatin1Char('/');
    const QDir folder(folderText);
    if (!folder.exists())
        return Failure{
            FileFailure::cannotRead,
            QStringLiteral("The folder %1 cannot be found.").arg(folderText).toStdString()};

    const auto pagePath = folder.filePath(QString::fromLatin1(kGalleryPage));
    if (QFileInfo::exists(pagePath) && !isOurPage(pagePath))
        return Failure{FileFailure::nameTaken,
                       QStringLiteral("%1 already holds an index.html that kv_html did not "
                                      "write; it is left as it is.")
                           .arg(folderText)
                           .toStdString()};

    const auto thumbnailPath = folder.filePath(QString::fromLatin1(kThumbnailFolder));
    // mkpath() also succeeds when the folder is already there, so a later run gets past this and
    // can use the thumbnails of the earlier one.
    if (!folder.mkpath(QString::fromLatin1(kThumbnailFolder)) || !QFileInfo(thumbnailPath).isDir())
        return Failure{
            FileFailure::cannotWrite,
            QStringLiteral("The folder %1 cannot be made.").arg(thumbnailPath).toStdString()};
    const QDir thumbnails(thumbnailPath);

    const auto names = folderPictures(folderText);
    // blockingMapped() returns when all the threads are done, so capturing locals by reference is
    // sound, and it keeps the order of the names. Each name has a thumbnail file of its own, so no
    // two calls write to the same one.
    const auto entries = QtConcurrent::blockingMapped(
        names, [&](const QString& name) { return thumbnailOf(folder, thumbnails, name); });
    QStringList descriptions;
    Gallery gallery;
    const auto folderKey = folderText.toStdString();
    for (const auto& entry : entries) {
        descriptions.append(
            QString::fromStdString(store.findDescription(entry.name.toStdString(), folderKey)));
        // Counts the pictures without a thumbnail too; unreadable is a part of this number, not an
        // addition to it.
        ++gallery.pictures;
        if (entry.thumbnail.isEmpty())
            ++gallery.unreadable;
    }

    // QSaveFile writes to a temporary file and puts it in place on commit(), which is reached only
    // if the write succeeded. After a failure the earlier page is still there.
    QSaveFile out(pagePath);
    if (!out.open(QIODevice::WriteOnly) ||
        out.write(page(folder.dirName(), entries, descriptions).toUtf8()) < 0 || !out.commit())
        return Failure{FileFailure::cannotWrite,
                       QStringLiteral("%1 cannot be written.").arg(pagePath).toStdString()};
    return gallery;
}

} // namespace kelvaro
