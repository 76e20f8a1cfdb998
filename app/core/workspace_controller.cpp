#include "app/core/workspace_controller.h"

#include "app/base/when_finished.h"
#include "app/model/json_text.h"

#include "app/model/totals.h"
#include "app/pdf/proposal/proposal_pdf.h"
#include "app/storage/document_store.h"
#include "app/storage/saved_documents.h"

#include <QPromise>
#include <QThread>
#include <QThreadPool>
#include <QtConcurrent/QtConcurrentRun>

#include <algorithm>
#include <exception>

namespace ventrale {

namespace {

const QString savingStatus = QStringLiteral("Saving…");
const QString draftSavedStatus = QStringLiteral("Draft saved on this device");
const QString draftFailedStatus = QStringLiteral("Could not save on this device");
const QString saveFailedStatus = QStringLiteral("Could not save on this device.");
const QString unreadableStatus = QStringLiteral("A saved draft could not be read and was skipped.");

// The store reports a write or a removal that did not happen as a DocumentStoreError.
bool succeeded(QFuture<void> future) {
    try {
        future.waitForFinished();
        return !future.isCanceled();
    } catch (const DocumentStoreError&) {
        return false;
    }
}

QString capitalised(const QString& word) {
    return word.left(1).toUpper() + word.mid(1);
}

template <typename T> std::shared_ptr<QPromise<T>> startedPromise() {
    auto promise = std::make_shared<QPromise<T>>();
    promise->start();
    return promise;
}

// The only row left is emptied instead: a list always keeps one. False for an index out of range.
template <typename Row> bool removeRow(std::vector<Row>& rows, int index) {
    if (index < 0 || index >= int(rows.size()))
        return false;
    if (rows.size() >= 2)
        rows.erase(rows.begin() + index);
    else
        rows.front() = Row{};
    return true;
}

// What the user is told when the proposal cannot be laid out, by the field that made a block too
// tall for a page; none for any other failure, which leaves the preview waiting without a word.
std::optional<QString> layoutMessage(const std::exception_ptr& failure) {
    if (!failure)
        return std::nullopt;
    QString field;
    try {
        std::rethrow_exception(failure);
    } catch (const LayoutError& error) {
        field = error.field();
    } catch (...) {
        return std::nullopt;
    }
    static const std::vector<std::pair<QString, QString>> messages{
        {QStringLiteral("businessName"), QStringLiteral("The business name is too long to fit on a page.")},
        {QStringLiteral("businessAddress"),
         QStringLiteral("The business address is too tall to fit on a page.")},
        {QStringLiteral("proposalTitle"), QStringLiteral("The proposal title is too long to fit on a page.")},
        {QStringLiteral("clientEmail"), QStringLiteral("The client e-mail is too long to fit on a page.")},
        {QStringLiteral("clientAddress"), QStringLiteral("The client address is too tall to fit on a page.")},
        {QStringLiteral("proposalNumber"),
         QStringLiteral("The proposal number is too long to fit on a page.")},
        {QStringLiteral("reference"), QStringLiteral("The reference is too long to fit on a page.")},
        {QStringLiteral("deliverables"), QStringLiteral("A deliverable is too tall to fit on a page.")},
        {QStringLiteral("pricing"), QStringLiteral("A pricing line is too tall to fit on a page.")},
    };
    const auto known = std::find_if(messages.begin(), messages.end(),
                                    [&field](const auto& message) { return message.first == field; });
    const QString problem = known != messages.end()
                                ? known->second
                                : QStringLiteral("Part of the proposal is too tall to fit on a page.");
    return problem + QStringLiteral(" Shorten it to see the preview.");
}

qint64 microsecondsNow() {
    using namespace std::chrono;
    return duration_cast<microseconds>(system_clock::now().time_since_epoch()).count();
}

} // namespace

struct WorkspaceController::State {
    State(const AppDescriptor& descriptor, std::shared_ptr<DocumentStore> store)
        : descriptor(descriptor)
        , store(std::move(store))
        , reader([store = this->store.get()](const QString& name) { return store->read(name); })
        , proposal(descriptor.blank()) {}

    const AppDescriptor descriptor;
    const std::shared_ptr<DocumentStore> store;
    FontLoader fontLoader = &loadProposalFonts;
    DocumentReader reader;
    std::shared_ptr<const ProposalFonts> fonts;
    PdfBuildOptions buildOptions;

    Proposal proposal;
    std::vector<HistoryEntry> history;
    std::optional<QString> currentId;
    QString status;
    std::optional<QString> errorMessage;
    bool exporting = false;
    int revision = 0;
    std::shared_ptr<const QByteArray> previewBytes;
    // Why previewBytes is absent, when the proposal could not be laid out.
    std::optional<QString> previewMessage;
    bool loading = false;
    // Counts markChanged, so that a build can tell whether the proposal changed while it ran.
    quint64 changes = 0;

    std::unique_ptr<OneShotTimer> autosaveTimer;
    std::unique_ptr<OneShotTimer> previewTimer;

    // Builds run here, so that the controller can wait for them when it goes away.
    QThreadPool builds;
    // Generations of preview builds: the result of an older build never replaces a newer one.
    quint64 buildsStarted = 0;
    quint64 newestBuildShown = 0;

    // Ids stay unique even when two are made within one microsecond.
    qint64 lastIdMicroseconds = 0;

    // Counts the proposals put in place by replaceProposal, and the newest of them whose draft and
    // "current" are both on disk. While they differ, "current" on disk may still name the entry of
    // an earlier proposal.
    quint64 replacements = 0;
    quint64 replacementOnDisk = 0;
    bool currentOnDiskMayBeStale() const { return replacementOnDisk != replacements; }

    // The store's count of folders made, as last looked at: see rewriteWhatTheFolderLost.
    int foldersMadeSeen = 0;
};

struct WorkspaceController::BuildResult {
    std::shared_ptr<const ProposalFonts> fonts;
    QByteArray bytes;
    std::exception_ptr failure;
};

WorkspaceController::WorkspaceController(const AppDescriptor& descriptor, QObject* parent)
    : WorkspaceController(descriptor, std::make_shared<DocumentStore>(descriptor.productId), parent) {}

WorkspaceController::WorkspaceController(const AppDescriptor& descriptor,
                                         std::shared_ptr<DocumentStore> store, QObject* parent)
    : WorkspaceController(descriptor, std::move(store), &makePreciseTimer, parent) {}

WorkspaceController::WorkspaceController(const AppDescriptor& descriptor,
                                         std::shared_ptr<DocumentStore> store, const TimerFactory& makeTimer,
                                         QObject* parent)
    : QObject(parent)
    , d(std::make_unique<State>(descriptor, std::move(store))) {
    d->autosaveTimer = makeTimer([this] { writeDraft({}); });
    d->previewTimer = makeTimer([this] { buildPreview({}); });
    setDelays(autosaveDelay, previewDelay);
    // Two builds may run at once also on one core: an export does not wait behind a preview, nor
    // the newest preview behind an older one.
    d->builds.setMaxThreadCount(std::max(2, QThread::idealThreadCount()));
}

WorkspaceController::~WorkspaceController() {
    // Continuations of unfinished work refer to this object: let the work end while it still exists.
    // This also lets the last autosave reach the disk.
    d->store->waitForIdle();
    d->builds.waitForDone();
}

const AppDescriptor& WorkspaceController::descriptor() const {
    return d->descriptor;
}

void WorkspaceController::setDelays(std::chrono::milliseconds autosave, std::chrono::milliseconds preview) {
    d->autosaveTimer->setInterval(autosave);
    d->previewTimer->setInterval(preview);
}

void WorkspaceController::setFontLoader(FontLoader loader) {
    d->fontLoader = std::move(loader);
}

void WorkspaceController::setDocumentReader(DocumentReader reader) {
    d->reader = std::move(reader);
}

void WorkspaceController::setInterfaceLanguage(const QString& code) {
    if (code == d->buildOptions.interfaceLanguage)
        return;
    d->buildOptions.interfaceLanguage = code;
    // A preview already shown was set for the language before; the first one is still to come.
    if (d->buildsStarted > 0)
        buildPreview({});
}

Proposal& WorkspaceController::proposal() {
    return d->proposal;
}
const Proposal& WorkspaceController::proposal() const {
    return d->proposal;
}
const std::vector<HistoryEntry>& WorkspaceController::history() const {
    return d->history;
}
const std::optional<QString>& WorkspaceController::currentId() const {
    return d->currentId;
}
const QString& WorkspaceController::status() const {
    return d->status;
}
const std::optional<QString>& WorkspaceController::errorMessage() const {
    return d->errorMessage;
}
bool WorkspaceController::exporting() const {
    return d->exporting;
}
int WorkspaceController::revision() const {
    return d->revision;
}
std::shared_ptr<const QByteArray> WorkspaceController::previewBytes() const {
    return d->previewBytes;
}
const std::optional<QString>& WorkspaceController::previewMessage() const {
    return d->previewMessage;
}
bool WorkspaceController::loading() const {
    return d->loading;
}

void WorkspaceController::notify() {
    Q_EMIT changed();
}

void WorkspaceController::setStatus(QString status) {
    d->status = std::move(status);
    notify();
}

void WorkspaceController::edit(const std::function<void(Proposal&)>& change) {
    change(d->proposal);
    markChanged();
}

void WorkspaceController::markChanged() {
    if (d->loading)
        return;
    ++d->changes;
    d->errorMessage.reset();
    d->previewMessage.reset();
    d->status = savingStatus;
    notify();
    d->autosaveTimer->start();
    d->previewTimer->start();
}

void WorkspaceController::markStructureChanged() {
    if (d->loading)
        return;
    ++d->revision;
    markChanged();
}

void WorkspaceController::replaceProposal(Proposal proposal, std::optional<QString> id) {
    if (d->loading)
        return;
    d->proposal = std::move(proposal);
    d->currentId = std::move(id);
    ++d->revision;
    // "current" changes together with the draft, when the autosave that markChanged schedules
    // writes it: until then the old draft and its "current" stay on disk together.
    ++d->replacements;
    markChanged();
}

void WorkspaceController::newProposal() {
    if (d->loading)
        return;
    replaceProposal(d->descriptor.newKeepingBusiness(d->proposal));
    setStatus(QStringLiteral("New ") + d->descriptor.itemWord +
              QStringLiteral(" ready. Business details were kept."));
}

void WorkspaceController::loadSample() {
    if (d->loading)
        return;
    replaceProposal(d->descriptor.sample());
    setStatus(QStringLiteral("Sample ") + d->descriptor.itemWord +
              QStringLiteral(" loaded. Replace it with your own details."));
}

void WorkspaceController::openSaved(const HistoryEntry& entry) {
    if (d->loading)
        return;
    const QString id = entry.id;
    replaceProposal(deepCopy(entry.data), id);
    setStatus(QStringLiteral("Saved ") + d->descriptor.itemWord + QStringLiteral(" opened."));
}

void WorkspaceController::duplicateSaved(const HistoryEntry& entry) {
    if (d->loading)
        return;
    replaceProposal(d->descriptor.duplicate(deepCopy(entry.data)));
    setStatus(capitalised(d->descriptor.itemWord) + QStringLiteral(" duplicated with a new number."));
}

void WorkspaceController::openFromPdf(Proposal proposal) {
    if (d->loading)
        return;
    replaceProposal(std::move(proposal));
    setStatus(capitalised(d->descriptor.itemWord) + QStringLiteral(" opened from the PDF, not saved yet."));
}

QFuture<void> WorkspaceController::deleteSaved(const HistoryEntry& entry) {
    if (d->loading)
        return QtFuture::makeReadyFuture();
    const QString id = entry.id; // entry may be an element of the list changed here
    std::erase_if(d->history, [&](const HistoryEntry& saved) { return saved.id == id; });

    const auto promise = startedPromise<void>();
    // The list is written as it stands when the write starts, so that a save made meanwhile is kept.
    const auto writeHistory = [this, promise] {
        whenFinished(d->store->write(historyDocument, historyText(d->history)), this,
                     [this, promise](QFuture<void> written) {
                         if (succeeded(written))
                             setStatus(QStringLiteral("Saved ") + d->descriptor.itemWord +
                                       QStringLiteral(" deleted."));
                         promise->finish();
                     });
    };
    if (d->currentId == id) {
        d->currentId.reset();
        whenFinished(d->store->remove(currentDocument), this, [promise, writeHistory](QFuture<void> removed) {
            if (succeeded(removed))
                writeHistory();
            else
                promise->finish();
        });
    } else {
        writeHistory();
    }
    return promise->future();
}

QString WorkspaceController::newId(qint64 nowMicroseconds) {
    d->lastIdMicroseconds = std::max(nowMicroseconds, d->lastIdMicroseconds + 1);
    return historyId(d->descriptor.itemWord, d->lastIdMicroseconds);
}

QFuture<bool> WorkspaceController::saveToHistory(bool quiet) {
    if (d->loading)
        return QtFuture::makeReadyFuture(false);
    const auto promise = startedPromise<bool>();
    saveEntry(quiet, [promise](bool saved) {
        promise->addResult(saved);
        promise->finish();
    });
    return promise->future();
}

void WorkspaceController::saveEntry(bool quiet, std::function<void(bool saved)> done) {
    const qint64 now = microsecondsNow();
    if (!d->currentId)
        d->currentId = newId(now);
    const Proposal& proposal = d->proposal;
    HistoryEntry entry{
        .id = *d->currentId,
        .savedAt = savedTimeFromEpoch(now),
        .total = hasPricing(proposal)
                     ? std::optional(
                           computeTotals(proposal.pricing, proposal.discountRate, proposal.taxRate).total)
                     : std::nullopt,
        .data = deepCopy(proposal),
    };
    d->history = historyWithEntry(std::move(d->history), std::move(entry), d->descriptor.historyLimit);

    const auto finish = [this, quiet, done = std::move(done)](bool saved) {
        if (!quiet)
            d->status = saved ? capitalised(d->descriptor.itemWord) + QStringLiteral(" saved on this device.")
                              : saveFailedStatus;
        notify();
        done(saved);
    };
    // A draft written with its "current" (see writeDraft) is part of the save; one written alone
    // is not, and its failure does not fail the save.
    const auto draftThenFinish = [this, finish] {
        const bool withCurrent = d->currentOnDiskMayBeStale();
        writeDraft([finish, withCurrent](bool written) { finish(written || !withCurrent); });
    };
    whenFinished(d->store->write(historyDocument, historyText(d->history)), this,
                 [this, finish, draftThenFinish](QFuture<void> written) {
                     if (!succeeded(written))
                         return finish(false);
                     // This save writes "current" and the draft as well, also into a folder made again.
                     d->foldersMadeSeen = d->store->foldersMade();
                     // The saved list is on disk: a failure of an earlier save no longer holds.
                     if (d->status == saveFailedStatus)
                         d->status.clear();
                     // When the proposal was replaced, "current" is written together with its draft;
                     // writing it here, before that draft, would tie the draft on disk to this entry.
                     if (!d->currentId || *d->currentId != d->history.front().id ||
                         d->currentOnDiskMayBeStale())
                         return draftThenFinish();
                     whenFinished(d->store->write(currentDocument, *d->currentId), this,
                                  [finish, draftThenFinish](QFuture<void> written) {
                                      if (!succeeded(written))
                                          return finish(false);
                                      draftThenFinish();
                                  });
                 });
}

QFuture<void> WorkspaceController::saveDraft() {
    if (d->loading)
        return QtFuture::makeReadyFuture();
    const auto promise = startedPromise<void>();
    writeDraft([promise](bool) { promise->finish(); });
    return promise->future();
}

void WorkspaceController::writeDraft(std::function<void(bool written)> done) {
    d->autosaveTimer->stop();
    std::vector<DocumentChange> changes;
    const quint64 replacement = d->replacements;
    const bool withCurrent = d->currentOnDiskMayBeStale();
    // After a replacement the draft on disk and "current" still belong to the earlier proposal.
    // "current" goes first, then the new draft is written, then its own "current": a crash
    // between any two leaves a draft with its own entry or with none, never with another's.
    if (withCurrent)
        changes.push_back({currentDocument, std::nullopt});
    changes.push_back({draftDocument, draftText(d->proposal)});
    if (withCurrent && d->currentId)
        changes.push_back({currentDocument, *d->currentId});
    whenFinished(d->store->apply(std::move(changes)), this,
                 [this, done = std::move(done), replacement, withCurrent](QFuture<void> applied) {
                     const bool written = succeeded(applied);
                     if (written && withCurrent)
                         d->replacementOnDisk = std::max(d->replacementOnDisk, replacement);
                     if (written)
                         rewriteWhatTheFolderLost();
                     // A failed save of the saved list stays on the status line until the next edit or a
                     // save that succeeds: a draft written meanwhile does not mend it.
                     if (!(written && d->status == saveFailedStatus))
                         d->status = written ? draftSavedStatus : draftFailedStatus;
                     notify();
                     if (done)
                         done(written);
                 });
}

// A write that had to make the folder again found it gone, and the saved list and "current" with
// it: they are written again from memory, which holds the truth while the program runs. Should this
// fail, the next save writes them.
void WorkspaceController::rewriteWhatTheFolderLost() {
    const int made = d->store->foldersMade();
    if (made == d->foldersMadeSeen)
        return;
    d->foldersMadeSeen = made;
    std::vector<DocumentChange> changes;
    if (!d->history.empty())
        changes.push_back({historyDocument, historyText(d->history)});
    // After a replacement, the autosave that puts its draft on disk writes its "current".
    if (d->currentId && !d->currentOnDiskMayBeStale())
        changes.push_back({currentDocument, *d->currentId});
    if (!changes.empty())
        d->store->apply(std::move(changes));
}

void WorkspaceController::addDeliverable() {
    if (d->loading)
        return;
    if (int(d->proposal.deliverables.size()) >= maxDeliverables) {
        d->errorMessage = QStringLiteral("Maximum %1 deliverables per proposal.").arg(maxDeliverables);
        notify();
        return;
    }
    d->proposal.deliverables.push_back(Deliverable{});
    markStructureChanged();
}

void WorkspaceController::removeDeliverable(int index) {
    if (d->loading)
        return;
    if (removeRow(d->proposal.deliverables, index))
        markStructureChanged();
}

void WorkspaceController::addPricingLine() {
    if (d->loading)
        return;
    if (int(d->proposal.pricing.size()) >= maxPricingLines) {
        d->errorMessage = QStringLiteral("Maximum %1 pricing lines per proposal.").arg(maxPricingLines);
        notify();
        return;
    }
    d->proposal.pricing.push_back(PricingLine{});
    markStructureChanged();
}

void WorkspaceController::removePricingLine(int index) {
    if (d->loading)
        return;
    if (removeRow(d->proposal.pricing, index))
        markStructureChanged();
}

void WorkspaceController::setAccentFromSwatch(const QString& colour) {
    if (d->loading)
        return;
    d->proposal.accentColor = colour;
    markStructureChanged();
}

void WorkspaceController::setLogo(const QString& base64) {
    if (d->loading)
        return;
    d->proposal.logo = base64;
    markChanged();
}

void WorkspaceController::removeLogo() {
    if (d->loading)
        return;
    d->proposal.logo.clear();
    markChanged();
}

void WorkspaceController::buildPdf(
    std::function<void(const QByteArray& bytes, std::exception_ptr failure)> done) {
    // The copy shares its text buffers until the worker makes a deep copy of its own.
    const QFuture<BuildResult> built =
        QtConcurrent::run(&d->builds, [proposal = d->proposal, fonts = d->fonts, loader = d->fontLoader,
                                       options = d->buildOptions, build = d->descriptor.buildPdf] {
            BuildResult result;
            try {
                result.fonts = fonts ? fonts : loader();
                result.bytes = build(deepCopy(proposal), *result.fonts, options);
            } catch (const std::exception&) {
                // A proposal that cannot be laid out, fonts that cannot be read, a PDF too large to
                // make: the caller hears of it.
                result.failure = std::current_exception();
            }
            return result;
        });
    whenResult(built, this, [this, done = std::move(done)](const BuildResult& result) {
        if (!d->fonts)
            d->fonts = result.fonts;
        done(result.bytes, result.failure);
    });
}

QFuture<void> WorkspaceController::refreshPreview() {
    const auto promise = startedPromise<void>();
    buildPreview([promise] { promise->finish(); });
    return promise->future();
}

void WorkspaceController::buildPreview(std::function<void()> done) {
    d->previewTimer->stop();
    const quint64 generation = ++d->buildsStarted;
    const quint64 changes = d->changes;
    buildPdf([this, generation, changes, done = std::move(done)](const QByteArray& bytes,
                                                                 std::exception_ptr failure) {
        if (generation > d->newestBuildShown) {
            d->newestBuildShown = generation;
            d->previewBytes = failure ? nullptr : std::make_shared<const QByteArray>(bytes);
            // A message about a proposal that has been edited since would outlive the edit.
            if (changes == d->changes) {
                d->previewMessage = layoutMessage(failure);
                if (d->previewMessage)
                    d->errorMessage = d->previewMessage;
            }
            notify();
        }
        if (done)
            done();
    });
}

bool WorkspaceController::validateForExport() {
    if (d->loading)
        return false;
    const std::optional<ValidationFailure> failure = d->descriptor.validate(d->proposal);
    d->errorMessage = failure ? std::optional(failure->message) : std::nullopt;
    notify();
    return !failure;
}

QFuture<std::optional<QByteArray>> WorkspaceController::prepareExport() {
    if (d->loading)
        return QtFuture::makeReadyFuture(std::optional<QByteArray>());
    if (const std::optional<ValidationFailure> failure = d->descriptor.validate(d->proposal)) {
        d->errorMessage = failure->message;
        notify();
        return QtFuture::makeReadyFuture(std::optional<QByteArray>());
    }
    d->exporting = true;
    notify();

    const auto promise = startedPromise<std::optional<QByteArray>>();
    saveEntry(true, [this, promise](bool) {
        buildPdf([this, promise](const QByteArray& bytes, std::exception_ptr failure) {
            d->exporting = false;
            if (std::optional<QString> message = layoutMessage(failure))
                d->errorMessage = std::move(message);
            notify();
            if (failure)
                promise->setException(failure);
            else
                promise->addResult(std::optional(bytes));
            promise->finish();
        });
    });
    return promise->future();
}

void WorkspaceController::loadDraft(const std::optional<QString>& text) {
    if (text) {
        try {
            if (std::optional<Proposal> draft = parseDraft(*text, d->descriptor.fromJson)) {
                d->proposal = std::move(*draft);
                return;
            }
        } catch (const Json::exception&) {
            // A value the reading rule did not foresee: the draft counts as unreadable.
        }
        d->status = unreadableStatus;
    }
    // A draft that cannot be used is kept aside before the next autosave replaces it. Without a
    // file this does nothing.
    d->store->keepAside(draftDocument);
}

bool WorkspaceController::loadHistory(const std::optional<QString>& text) {
    if (text) {
        try {
            const SavedTime now = savedTimeFromEpoch(microsecondsNow());
            if (auto entries = parseHistory(*text, d->descriptor.fromJson, d->descriptor.historyLimit, now)) {
                d->history = std::move(*entries);
                return true;
            }
        } catch (const Json::exception&) {
            // As for the draft.
        }
        d->status = unreadableStatus;
        d->store->keepAside(historyDocument);
        return false;
    }
    d->store->keepAside(historyDocument);
    return true;
}

QFuture<void> WorkspaceController::loadSavedState() {
    // Until the loaded state is in place, nothing acts on what it replaces (see loading()).
    d->loading = true;
    d->autosaveTimer->stop();
    d->previewTimer->stop();
    notify();
    // The store runs these in order; nothing written later can come before them.
    QFuture<std::optional<QString>> draft = d->reader(draftDocument);
    QFuture<std::optional<QString>> history = d->reader(historyDocument);
    QFuture<std::optional<QString>> current = d->reader(currentDocument);

    const auto promise = startedPromise<void>();
    const auto finish = [this, promise] {
        d->loading = false;
        ++d->revision;
        notify();
        buildPreview([promise] { promise->finish(); });
    };
    whenResult(draft, this, [this, history, current, finish](const std::optional<QString>& text) {
        loadDraft(text);
        whenResult(history, this, [this, current, finish](const std::optional<QString>& text) {
            if (!loadHistory(text))
                return finish();
            whenResult(current, this, [this, finish](const std::optional<QString>& id) {
                d->currentId = id;
                finish();
            });
        });
    });
    return promise->future();
}

} // namespace ventrale
