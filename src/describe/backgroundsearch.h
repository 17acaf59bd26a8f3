#pragma once
// A keyword search of the description store on a thread of its own, so that the
// windows stay live while it reads: its hits come back in batches, about every
// 200 ms and the rest at the end, in store order.

#include "describe/keywordsearch.h"
#include "storage/descriptionstore.h"

#include <QFutureWatcher>
#include <QObject>
#include <QStringList>

namespace kelvaro {

// Hits in the order found: names.at(i) is the file name of the picture in
// folders.at(i).
struct FoundHits {
    QStringList names;
    QStringList folders;
};

class BackgroundSearch : public QObject {
    Q_OBJECT
public:
    explicit BackgroundSearch(QObject* parent = nullptr);
    // A search still running is cancelled: it reads no further than the record
    // it is at, and hands nothing more on.
    ~BackgroundSearch() override;

    // Starts searching the store. A search still running is cancelled first;
    // nothing more of it is handed on.
    void start(const DescriptionStore& store, const KeywordQuery& query);
    // Ends the running search; nothing more of it is handed on.
    void cancel();

signals:
    void hitsFound(const kelvaro::FoundHits& hits);
    // The whole store was read; every hit has been handed on.
    void finished();

private:
    QFutureWatcher<FoundHits> watcher_;
};

} // namespace kelvaro
