#pragma once
// The picture the program shows, as data: which file was picked (in the file list,
// the search hits or a slide show), its decoded pixels and its description. The
// lists and the shows set it; the image window, the full-screen view and every
// command that acts on "the picture" (describe, delete, rename, edit, print) read
// it, so that they always agree on which picture that is.

#include <QObject>
#include <QPixmap>
#include <QRect>
#include <QString>
#include <optional>

namespace kelvaro {

// A picture's file: its folder, as the description store keys it (ending in "/"),
// and its name there.
struct PictureFile {
    QString folder;
    QString name;

    QString path() const { return folder + name; }
    // The folder without the "./" a selected "." entry leaves at its end.
    QString plainFolder() const;
    bool operator==(const PictureFile&) const = default;
};

// Part of a large picture, shown until its whole is decoded.
struct PicturePart {
    QPixmap pixels;
    QSize whole;  // the whole picture's size
    QRect region; // where `pixels` stand in the whole picture
};

class CurrentPicture : public QObject {
    Q_OBJECT
public:
    // Until a picture is shown, the views show `first` (the logo or the skin's own).
    explicit CurrentPicture(QObject* parent = nullptr);

    // The file picked last; nothing before the first pick, and after a pick of
    // an entry that is no file (an empty folder's "[none]").
    const std::optional<PictureFile>& file() const { return file_; }
    // The picture on screen: the one shown last, whole.
    const QPixmap& picture() const { return picture_; }
    // Whether any picture but the first has been shown.
    bool hasShown() const { return shown_; }
    // The pick whose picture is on screen; 0 for the first picture.
    quint64 shownPick() const { return shownPick_; }
    // Whether the picture on screen is only the part of its file that could be
    // read (a file cut short); the rest shows the window's background.
    bool partRead() const { return partRead_; }
    // The size of the whole picture when the one on screen is decoded reduced, for
    // the memory the whole would take; nothing otherwise.
    const std::optional<QSize>& reducedFrom() const { return reducedFrom_; }
    const QString& description() const { return description_; }

    // Counts every pick, in any list or show: a decode or fetch begun for an
    // earlier pick is stale once this has moved on.
    quint64 pick() const { return pick_; }

    // A list or a show picked `file` (nothing: an entry that is no file). Its
    // picture follows once decoded. Gives the pick's number.
    quint64 choose(std::optional<PictureFile> file);
    // Moved on without picking anything: whatever is being decoded or fetched
    // for the last pick is no longer wanted.
    void dropPick() { ++pick_; }

    // The first picture, shown before anything is picked, not as a pick's.
    void showFirst(QPixmap first);
    // The picked picture, decoded: every view shows it.
    void show(QPixmap picture, bool partRead = false, std::optional<QSize> reducedFrom = {});
    // The next frame of the animated picture on screen: the views show it in its place.
    void showFrame(QPixmap frame);
    // Part of a large picture, shown by the views until the whole follows...
    void showPart(PicturePart part);
    // ...or fails: the views show the picture before it again.
    void dropPart();
    // A large picture is about to be decoded: the large one on screen is cut to
    // `region`, the part the views show of it, so that two such pictures are never
    // held at once. Should the new one fail, the views show that part on.
    void cutTo(QRect region);
    void setDescription(QString description);

signals:
    // Another file was picked.
    void fileChosen();
    // The picture to show changed (a new one, or the one before a part again).
    void pictureChanged();
    // The first picture was set; views show it without resizing for it.
    void firstPictureSet();
    // The picture on screen moved on to its next frame, of the same size.
    void frameShown();
    void partShown(const PicturePart& part);
    // The picture on screen was cut to its shown part: copies kept of the whole
    // are to be let go of.
    void pictureCut();
    void descriptionChanged();

private:
    std::optional<PictureFile> file_;
    QPixmap picture_;
    QString description_;
    quint64 pick_ = 0;
    quint64 shownPick_ = 0;
    bool shown_ = false;
    bool partRead_ = false;
    std::optional<QSize> reducedFrom_;
};

} // namespace kelvaro
