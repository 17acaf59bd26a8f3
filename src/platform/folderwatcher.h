#pragma once
// Tells when the files of one folder change on disk: a camera import, another
// program, or this one's own package creation adds or removes them. A burst of
// changes (a copy of many files) is told once, when it has settled.

#include <QFileSystemWatcher>
#include <QObject>
#include <QString>
#include <QTimer>

namespace kelvaro {

class FolderWatcher : public QObject {
    Q_OBJECT
public:
    explicit FolderWatcher(QObject* parent = nullptr);

    // Watches `folder` from now on, in place of the folder watched before; ""
    // watches nothing.
    void watch(const QString& folder);

signals:
    void changed();

private:
    QString folder_;
    QFileSystemWatcher watcher_;
    QTimer settle_;
};

} // namespace kelvaro
