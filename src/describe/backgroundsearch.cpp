#include "describe/backgroundsearch.h"

#include <QElapsedTimer>
#include <QPromise>
#include <QRunnable>
#include <QThreadPool>
#include <utility>

namespace kelvaro {
namespace {

// Hits are handed on this often while a search runs: often enough to watch
// them come, seldom enough to cost the search nothing worth measuring.
constexpr qint64 kHandOnEveryMs = 200;

class SearchJob final : public QRunnable {
public:
    SearchJob(DescriptionStore store, KeywordQuery query, QPromise<FoundHits> promise)
        : store_(std::move(store)), query_(std::move(query)), promise_(std::move(promise)) {}

    void run() override {
        promise_.start();
        FoundHits found;
        // The first hit goes at once; later ones wait for the next hand-on.
        QElapsedTimer sinceHandedOn;
        const auto handOn = [&] {
            if (!found.names.isEmpty()) {
                promise_.addResult(std::exchange(found, {}));
                sinceHandedOn.start();
            }
        };
        searchStore(
            store_, query_,
            [&](const DescriptionRecord& hit) {
                found.names.append(QString::fromStdString(hit.fileName));
                found.folders.append(QString::fromStdString(canonicalFolder(hit.folder)));
            },
            [&] {
                if (!sinceHandedOn.isValid() || sinceHandedOn.elapsed() >= kHandOnEveryMs)
                    handOn();
                return !promise_.isCanceled();
            });
        if (!promise_.isCanceled())
            handOn();
        promise_.finish();
    }

private:
    const DescriptionStore store_;
    const KeywordQuery query_;
    QPromise<FoundHits> promise_;
};

} // namespace

BackgroundSearch::BackgroundSearch(QObject* parent) : QObject(parent) {
    connect(&watcher_, &QFutureWatcher<FoundHits>::resultReadyAt, this, [this](int index) {
        if (!watcher_.isCanceled())
            emit hitsFound(watcher_.resultAt(index));
    });
    connect(&watcher_, &QFutureWatcher<FoundHits>::finished, this, [this] {
        if (!watcher_.isCanceled())
            emit finished();
    });
}

BackgroundSearch::~BackgroundSearch() {
    cancel();
}

void BackgroundSearch::start(const DescriptionStore& store, const KeywordQuery& query) {
    cancel();
    QPromise<FoundHits> promise;
    watcher_.setFuture(promise.future());
    // The job owns what it reads; nothing here waits for it, so that a store
    // file that stalls holds up no window.
    QThreadPool::globalInstance()->start(new SearchJob(store, query, std::move(promise)));
}

void BackgroundSearch::cancel() {
    watcher_.cancel();
}

} // namespace kelvaro
