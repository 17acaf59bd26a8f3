#pragma once
// The thumbnail window: every picture of a folder as a thumbnail with its name.
// The window opens at once with a place for each picture; the thumbnails are
// decoded on the thread pool and filled in as they come. The sheet can be saved
// as one picture.

#include <QFutureWatcher>
#include <QImage>
#include <QMainWindow>
#include <QStringList>
#include <functional>
#include <optional>

class QAction;
class QLabel;
class QListWidget;

namespace kelvaro {

class ThumbWindow : public QMainWindow {
    Q_OBJECT
public:
    explicit ThumbWindow(const QString& folder, QWidget* parent = nullptr);
    ~ThumbWindow() override;

    QListWidget* sheet = nullptr;
    QAction* saveItem = nullptr;
    QAction* closeItem = nullptr;
    QLabel* status = nullptr;

    // Asks where to save the sheet; nothing when the user cancels. A file dialog
    // unless a test puts its own answer here.
    std::function<std::optional<QString>(const QString& suggested)> askSavePath;

    bool finished() const { return watcher_.isFinished(); }
    // Saves the sheet as one picture (the format follows the file's ending);
    // waits for the thumbnails still being decoded. Gives the failure, or "".
    QString saveSheet(const QString& path);

signals:
    void filled();

private:
    void thumbnailReady(int index);
    void saveClicked();

    QString folder_;
    QStringList names_;
    QFutureWatcher<QImage> watcher_;
    int ready_ = 0;
};

} // namespace kelvaro
