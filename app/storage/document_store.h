#pragma once

#include <QByteArray>
#include <QException>
#include <QFuture>
#include <QMutex>
#include <QSet>
#include <QString>
#include <QThreadPool>

#include <atomic>
#include <optional>
#include <vector>

namespace ventrale {

// Why a write or a removal failed. Only the application sees these; the user sees a fixed message.
class DocumentStoreError : public QException {
public:
    enum class Kind { InvalidName, TooLarge, FileSystem };

    DocumentStoreError(Kind kind, QString message);

    Kind kind() const { return m_kind; }
    const char* what() const noexcept override { return m_text.constData(); }
    void raise() const override { throw *this; }
    DocumentStoreError* clone() const override { return new DocumentStoreError(*this); }

private:
    Kind m_kind;
    QByteArray m_text;
};

// One change of a document: its new text, or nothing to remove it.
struct DocumentChange {
    QString name;
    std::optional<QString> text;
};

// Small named text documents in one folder of the user's profile, one file each.
//
// Guarantees: a document is replaced as a whole (the text goes to a new temporary file of its own,
// name.json.XXXXXX.tmp, is flushed to the disk and then renamed over name.json), so after a crash,
// a kill or a power loss the file holds either the old or the new text, never a mix, also when
// another process writes the same document. Every operation runs on one serial worker thread in
// the order it was started (also when a caller blocks on a future), so two writes of a document
// never interleave and the last one started is the one that stays. Futures finish on that worker;
// chain them with a context object to get back to the UI thread.
//
// Not guaranteed: that a crash leaves no stray temporary file behind. The first write of a store
// removes those that have not changed for strayTemporaryAgeSeconds, so they do not pile up.
class DocumentStore {
public:
    // A document's file holds at most this many bytes: a text longer than that in UTF-8 is not
    // written, and a longer file is not read, so whatever a write accepts the next read gives back.
    static constexpr qint64 maxDocumentSize = 8388608;
    // A temporary file untouched for this long belongs to a writer that is gone.
    static constexpr int strayTemporaryAgeSeconds = 600;

    // The folder is folderName inside the user's application-data folder. Throws
    // std::invalid_argument("name") when folderName breaks the name rule; touches no file.
    explicit DocumentStore(const QString& folderName);
    // The folder is folderName inside baseFolder.
    DocumentStore(const QString& folderName, const QString& baseFolder);
    ~DocumentStore();

    DocumentStore(const DocumentStore&) = delete;
    DocumentStore& operator=(const DocumentStore&) = delete;

    // 1 to 64 characters of a-z, 0-9, ".", "_" and "-", starting with a letter or digit, no "..".
    static bool isValidName(const QString& name);

    QString folder() const { return m_folder; }

    // The text, or nothing when the document is missing, unreadable, larger than maxDocumentSize or
    // not valid UTF-8. Never fails.
    QFuture<std::optional<QString>> read(const QString& name);
    // Finishes when the document is in place; fails with DocumentStoreError, of Kind::TooLarge for a
    // text over maxDocumentSize, and the old document stays. Creates the folder when it is missing,
    // also when it was deleted while the program runs. Files and folders it makes are the user's
    // only (see private_files.h).
    QFuture<void> write(const QString& name, const QString& text);
    // Finishes when the file is gone; a missing document is not an error.
    QFuture<void> remove(const QString& name);
    // Makes the changes one after another in one turn, so that no other operation comes between
    // them, and stops at the first that fails (with its error). Each one is on the disk before the
    // next begins: a crash or a power loss may leave any first part of them made, never a later
    // change without an earlier one.
    QFuture<void> apply(std::vector<DocumentChange> changes);
    // Moves the file of a document that could not be used to name.unreadable.json, replacing an
    // older copy, so that the next write does not destroy what may still be rescued; where the file
    // cannot be renamed, a copy of at most maxDocumentSize bytes is made instead. It is the file that the
    // last read of the document found: after a write or a removal of it since (or without a read),
    // and when the document does not exist, this does nothing.
    QFuture<void> keepAside(const QString& name);

    // Waits until every operation started so far has finished.
    void waitForIdle();

    // How often a write had to make the folder. A write that made it again found it gone, and
    // every document written before with it.
    int foldersMade() const { return m_foldersMade; }

private:
    void noteChanged(const QString& name);

    QString m_folder;
    QThreadPool m_worker;
    // Set by the first write, which clears stray temporary files first.
    std::atomic<bool> m_straysSwept = false;
    std::atomic<int> m_foldersMade = 0;
    QMutex m_readMutex;
    QSet<QString> m_unchangedSinceRead;
};

// The text of a document's bytes as read reads it: nothing when they are more than
// maxDocumentSize or not valid UTF-8.
std::optional<QString> documentText(const QByteArray& bytes);

} // namespace ventrale
