#pragma once

#include "app/core/app_descriptor.h"
#include "app/core/one_shot_timer.h"
#include "app/model/proposal.h"
#include "app/pdf/proposal/fonts.h"
#include "app/storage/history_entry.h"

#include <QByteArray>
#include <QFuture>
#include <QObject>
#include <QString>

#include <chrono>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace ventrale {

class DocumentStore;

// The application's single state holder. Everything here lives on the UI thread; disk writes and
// PDF builds run elsewhere on copies and come back to it.
class WorkspaceController : public QObject {
    Q_OBJECT
public:
    // The product store of the descriptor's productId in the user's application-data folder.
    explicit WorkspaceController(const AppDescriptor& descriptor, QObject* parent = nullptr);
    // For tests: a store of one's own, and timers of one's own for the autosave and the preview.
    WorkspaceController(const AppDescriptor& descriptor, std::shared_ptr<DocumentStore> store,
                        QObject* parent = nullptr);
    WorkspaceController(const AppDescriptor& descriptor, std::shared_ptr<DocumentStore> store,
                        const TimerFactory& makeTimer, QObject* parent = nullptr);
    ~WorkspaceController() override;

    const AppDescriptor& descriptor() const;

    // The autosave and the preview follow the last change after these delays.
    static constexpr std::chrono::milliseconds autosaveDelay{350};
    static constexpr std::chrono::milliseconds previewDelay{400};
    // For tests: other delays, so that debouncing can be watched without long waits.
    void setDelays(std::chrono::milliseconds autosave, std::chrono::milliseconds preview);
    // For tests: where PDF builds get their fonts from while none are loaded; called on a worker.
    using FontLoader = std::function<std::shared_ptr<const ProposalFonts>()>;
    void setFontLoader(FontLoader loader);
    // For tests: where the loading at start-up reads a document from; by default the store.
    using DocumentReader = std::function<QFuture<std::optional<QString>>(const QString& name)>;
    void setDocumentReader(DocumentReader reader);

    // The language the interface is shown in (its two-letter code), which the document's Han text
    // follows where it does not show its own language; a change rebuilds the preview.
    void setInterfaceLanguage(const QString& code);

    // State. Screens change the proposal through edit; writing through proposal() in place and
    // then calling markChanged is the same in two steps.
    Proposal& proposal();
    const Proposal& proposal() const;
    const std::vector<HistoryEntry>& history() const;
    const std::optional<QString>& currentId() const;
    const QString& status() const;
    const std::optional<QString>& errorMessage() const;
    bool exporting() const;
    int revision() const;
    // A new build is a new object: the preview compares the pointer, not the bytes.
    std::shared_ptr<const QByteArray> previewBytes() const;
    // Why previewBytes is absent: set, like errorMessage, when the last preview build could not lay
    // the proposal out (a part too tall for a page); cleared by the next change.
    const std::optional<QString>& previewMessage() const;
    // True from the start of loadSavedState until the loaded state is in place. Meanwhile every
    // edit and command is refused and nothing is written: each would act on state that the loading
    // is about to replace, and a write would put over the saved work what memory holds before it.
    bool loading() const;

    // Changes the proposal and marks it changed, in one call.
    void edit(const std::function<void(Proposal&)>& change);
    void markChanged();
    void markStructureChanged();

    // Commands on the whole proposal.
    void replaceProposal(Proposal proposal, std::optional<QString> id = std::nullopt);
    void newProposal();
    void loadSample();
    void openSaved(const HistoryEntry& entry);
    void duplicateSaved(const HistoryEntry& entry);
    // The proposal read from a PDF, as a new one that belongs to no saved entry: saving it makes
    // an entry of its own, and the entry the replaced proposal belonged to stays as it was.
    void openFromPdf(Proposal proposal);
    QFuture<void> deleteSaved(const HistoryEntry& entry);
    QFuture<bool> saveToHistory(bool quiet = false);
    QFuture<void> saveDraft();

    // Commands on the lists and the style.
    void addDeliverable();
    void removeDeliverable(int index);
    void addPricingLine();
    void removePricingLine(int index);
    void setAccentFromSwatch(const QString& colour);
    void setLogo(const QString& base64);
    void removeLogo();

    // Preview and export.
    QFuture<void> refreshPreview();
    bool validateForExport();
    // The bytes, or nothing when validation failed or the saved state is loading; a failed build
    // finishes the future with the exception, and sets errorMessage when the proposal could not be
    // laid out.
    QFuture<std::optional<QByteArray>> prepareExport();

    // The loading at start-up: notifies that it began, and ends with a revision change, a
    // notification and one preview.
    QFuture<void> loadSavedState();

Q_SIGNALS:
    // Any change of the state above. A connection ends with its receiver, so a screen that goes
    // away stops listening by itself.
    void changed();

private:
    struct State;
    struct BuildResult;
    void notify();
    void setStatus(QString status);
    // The steps behind the commands report through callbacks, not chained futures: a future
    // continued here always comes from the store's worker or the build pool, which the destructor
    // waits for, so no continuation can outlive this object.
    void writeDraft(std::function<void(bool written)> done);
    void rewriteWhatTheFolderLost();
    void saveEntry(bool quiet, std::function<void(bool saved)> done);
    void buildPdf(std::function<void(const QByteArray& bytes, std::exception_ptr failure)> done);
    void buildPreview(std::function<void()> done);
    QString newId(qint64 nowMicroseconds);
    void loadDraft(const std::optional<QString>& text);
    bool loadHistory(const std::optional<QString>& text);

    std::unique_ptr<State> d;
};

} // namespace ventrale
