#include "app/storage/document_store.h"

#include "app/storage/private_files.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPromise>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QStringDecoder>

#include <algorithm>
#include <functional>
#include <memory>
#include <stdexcept>
#include <type_traits>

#ifdef Q_OS_WIN
#include <io.h>
#include <windows.h>
#else
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#endif

namespace ventrale {

DocumentStoreError::DocumentStoreError(Kind kind, QString message)
    : m_kind(kind)
    , m_text(message.toUtf8()) {}

namespace {

using Kind = DocumentStoreError::Kind;

[[noreturn]] void fail(Kind kind, const QString& message) {
    throw DocumentStoreError(kind, message);
}

// The one measure of size, for what is written as for what is read: a write that this refuses would
// leave a file that the next read does not take.
bool fitsInDocument(qint64 bytes) {
    return bytes <= DocumentStore::maxDocumentSize;
}

QString documentPath(const QString& folder, const QString& name) {
    return folder + u'/' + name + u".json";
}

void requireValidName(const QString& name) {
    if (!DocumentStore::isValidName(name))
        fail(Kind::InvalidName, QStringLiteral("invalid argument: name"));
}

void requireFolder(const QString& folder) {
    if (folder.isEmpty())
        fail(Kind::FileSystem, QStringLiteral("no application-data folder"));
}

// Also brings the folder back when it was deleted while the program runs.
void ensureFolder(const QString& folder, std::atomic<int>& foldersMade) {
    requireFolder(folder);
    if (QFileInfo(folder).isDir())
        return;
    if (!makePrivateFolder(folder))
        fail(Kind::FileSystem, QStringLiteral("cannot create the folder"));
    ++foldersMade;
}

void flushToDisk(QFile& file) {
    if (!file.flush())
        fail(Kind::FileSystem, file.errorString());
#ifdef Q_OS_WIN
    if (!FlushFileBuffers(reinterpret_cast<HANDLE>(_get_osfhandle(file.handle()))))
        fail(Kind::FileSystem, QStringLiteral("cannot flush the file"));
#else
    if (::fsync(file.handle()) != 0)
        fail(Kind::FileSystem, QStringLiteral("cannot flush the file"));
#endif
}

void replaceFile(const QString& from, const QString& to) {
#ifdef Q_OS_WIN
    const QString nativeFrom = QDir::toNativeSeparators(from);
    const QString nativeTo = QDir::toNativeSeparators(to);
    // Someone reading the old document (a read of ours, another process, a virus scanner) holds it
    // open without delete sharing for a moment, which refuses the replace: it is tried again for
    // up to half a second.
    constexpr int attempts = 100;
    for (int attempt = 1;; ++attempt) {
        if (MoveFileExW(reinterpret_cast<const wchar_t*>(nativeFrom.utf16()),
                        reinterpret_cast<const wchar_t*>(nativeTo.utf16()),
                        MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
            return;
        const DWORD error = GetLastError();
        if ((error != ERROR_ACCESS_DENIED && error != ERROR_SHARING_VIOLATION) || attempt == attempts)
            fail(Kind::FileSystem, QStringLiteral("cannot replace the file"));
        Sleep(5);
    }
#else
    if (std::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) != 0)
        fail(Kind::FileSystem, QStringLiteral("cannot replace the file"));
#endif
}

// Makes the rename itself survive a power loss; the document is already whole either way.
void flushFolder([[maybe_unused]] const QString& folder) {
#ifndef Q_OS_WIN
    const int fd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
#endif
}

// A temporary file of its own for every write, next to the document: name.json.XXXXXX.tmp, made
// new (never an existing file and never through a link), so that two writers of one document,
// also in two processes, cannot write into one file.
QString createTemporary(QFile& file, const QString& path) {
    static const QString letters = QStringLiteral("abcdefghijklmnopqrstuvwxyz0123456789");
    for (int attempt = 0; attempt < 32; ++attempt) {
        QString suffix(6, u'a');
        for (QChar& c : suffix)
            c = letters.at(QRandomGenerator::global()->bounded(int(letters.size())));
        const QString temporary = path + u'.' + suffix + u".tmp";
        file.setFileName(temporary);
        if (createPrivateFile(file))
            return temporary;
        // Taken by another writer (or by a link planted there): try another name.
        if (!QFileInfo(temporary).isSymLink() && !QFileInfo::exists(temporary))
            fail(Kind::FileSystem, file.errorString());
    }
    fail(Kind::FileSystem, QStringLiteral("no free temporary file name"));
}

// Writes the temporary file through `fill`, flushes it to the disk and renames it over path.
void replaceAtomically(const QString& folder, const QString& path, const std::function<void(QFile&)>& fill) {
    QFile file;
    const QString temporary = createTemporary(file, path);
    try {
        fill(file);
        flushToDisk(file);
        file.close();
        if (file.error() != QFileDevice::NoError)
            fail(Kind::FileSystem, file.errorString());
        replaceFile(temporary, path);
    } catch (const DocumentStoreError&) {
        file.close();
        QFile::remove(temporary);
        throw;
    }
    flushFolder(folder);
}

void writeFileAtomically(const QString& folder, const QString& path, const QByteArray& bytes) {
    replaceAtomically(folder, path, [&](QFile& file) {
        if (file.write(bytes) != bytes.size())
            fail(Kind::FileSystem, file.errorString());
    });
}

// Temporary files left by writers that died before their rename, this one's of earlier runs
// included. Only files untouched for a while go: a write of another process that is under way
// keeps its file (and a write that lost its file fails; it never damages the document).
void removeStrayTemporaries(const QString& folder) {
    static const QRegularExpression pattern(
        QStringLiteral("^[a-z0-9][a-z0-9._-]{0,63}\\.json(\\.[a-z0-9]{6})?\\.tmp$"));
    const QDateTime settled = QDateTime::currentDateTime().addSecs(-DocumentStore::strayTemporaryAgeSeconds);
    const QFileInfoList files =
        QDir(folder).entryInfoList({QStringLiteral("*.tmp")}, QDir::Files | QDir::System);
    for (const QFileInfo& info : files)
        if (pattern.match(info.fileName()).hasMatch() && !info.isSymLink() && info.lastModified() < settled)
            QFile::remove(info.filePath());
}

// A document that is being replaced cannot be opened on Windows for a moment; the read waits for
// it for up to half a second.
bool openForReading(QFile& file) {
#ifdef Q_OS_WIN
    for (int attempt = 1; attempt < 100; ++attempt) {
        if (file.open(QIODevice::ReadOnly))
            return true;
        if (!file.exists())
            return false;
        Sleep(5);
    }
#endif
    return file.open(QIODevice::ReadOnly);
}

std::optional<QString> readText(const QString& folder, const QString& name) {
    if (folder.isEmpty() || !DocumentStore::isValidName(name))
        return std::nullopt;
    const QFileInfo info(documentPath(folder, name));
    if (!info.isFile() || !fitsInDocument(info.size()))
        return std::nullopt;
    QFile file(info.filePath());
    if (!openForReading(file))
        return std::nullopt;
    // The file may have grown since it was measured.
    const QByteArray bytes = file.read(DocumentStore::maxDocumentSize + 1);
    if (file.error() != QFileDevice::NoError)
        return std::nullopt;
    return documentText(bytes);
}

void writeText(const QString& folder, const QString& name, const QString& text,
               std::atomic<int>& foldersMade) {
    const QByteArray bytes = text.toUtf8();
    if (!fitsInDocument(bytes.size()))
        fail(Kind::TooLarge, QStringLiteral("document too large"));
    requireValidName(name);
    ensureFolder(folder, foldersMade);
    writeFileAtomically(folder, documentPath(folder, name), bytes);
}

void removeDocument(const QString& folder, const QString& name) {
    requireValidName(name);
    requireFolder(folder);
    const QString path = documentPath(folder, name);
    if (!QFileInfo::exists(path))
        return;
    if (!QFile::remove(path))
        fail(Kind::FileSystem, QStringLiteral("cannot remove the file"));
    // A change made after this one must not reach the disk before it.
    flushFolder(folder);
}

// Copies at most maxDocumentSize bytes, a piece at a time: for where the file cannot be renamed.
void copyAtomically(const QString& folder, const QString& from, const QString& to) {
    QFile source(from);
    if (!source.open(QIODevice::ReadOnly))
        fail(Kind::FileSystem, source.errorString());
    if (!fitsInDocument(source.size()))
        fail(Kind::FileSystem, QStringLiteral("too large to copy"));
    replaceAtomically(folder, to, [&](QFile& copy) {
        QByteArray piece;
        qint64 copied = 0;
        while (!(piece = source.read(1 << 20)).isEmpty()) {
            copied += piece.size();
            if (!fitsInDocument(copied))
                fail(Kind::FileSystem, QStringLiteral("too large to copy"));
            if (copy.write(piece) != piece.size())
                fail(Kind::FileSystem, copy.errorString());
        }
        if (source.error() != QFileDevice::NoError)
            fail(Kind::FileSystem, source.errorString());
    });
}

void moveAside(const QString& folder, const QString& name) {
    requireValidName(name);
    requireFolder(folder);
    const QString path = documentPath(folder, name);
    if (!QFileInfo(path).isFile())
        return;
    const QString aside = documentPath(folder, name + u".unreadable");
    try {
        replaceFile(path, aside);
    } catch (const DocumentStoreError&) {
        if (!QFileInfo(path).isFile())
            throw;
        copyAtomically(folder, path, aside);
        return;
    }
    flushFolder(folder);
}

// QtConcurrent::run would let a thread that waits for a queued task run it itself, out of turn;
// a promise of our own keeps every task on the worker, in order.
template <typename T, typename Work> QFuture<T> runInTurn(QThreadPool& worker, Work work) {
    auto promise = std::make_shared<QPromise<T>>();
    QFuture<T> future = promise->future();
    promise->start();
    worker.start([promise, work = std::move(work)] {
        try {
            if constexpr (std::is_void_v<T>)
                work();
            else
                promise->addResult(work());
        } catch (const QException& error) {
            promise->setException(error);
        } catch (...) {
            promise->setException(std::current_exception());
        }
        promise->finish();
    });
    return future;
}

QString applicationDataFolder() {
    return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
}

QString checkedFolderName(const QString& folderName) {
    if (!DocumentStore::isValidName(folderName))
        throw std::invalid_argument("name");
    return folderName;
}

} // namespace

std::optional<QString> documentText(const QByteArray& bytes) {
    if (!fitsInDocument(bytes.size()))
        return std::nullopt;
    // The store removes nothing: a byte-order mark stays part of the text.
    QStringDecoder decoder(QStringDecoder::Utf8,
                           QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom);
    QString text = decoder.decode(bytes);
    if (decoder.hasError())
        return std::nullopt;
    return text;
}

DocumentStore::DocumentStore(const QString& folderName)
    : DocumentStore(folderName, applicationDataFolder()) {}

DocumentStore::DocumentStore(const QString& folderName, const QString& baseFolder) {
    const QString name = checkedFolderName(folderName);
    if (!baseFolder.isEmpty())
        m_folder = QDir::cleanPath(baseFolder) + u'/' + name;
    m_worker.setMaxThreadCount(1);
    m_worker.setExpiryTimeout(-1);
}

DocumentStore::~DocumentStore() {
    m_worker.waitForDone();
}

bool DocumentStore::isValidName(const QString& name) {
    const auto lowerOrDigit = [](QChar c) { return (c >= u'a' && c <= u'z') || (c >= u'0' && c <= u'9'); };
    if (name.isEmpty() || name.size() > 64 || !lowerOrDigit(name.front()) || name.contains(u".."))
        return false;
    return std::all_of(name.begin(), name.end(),
                       [&](QChar c) { return lowerOrDigit(c) || c == u'.' || c == u'_' || c == u'-'; });
}

QFuture<std::optional<QString>> DocumentStore::read(const QString& name) {
    {
        const QMutexLocker locker(&m_readMutex);
        m_unchangedSinceRead.insert(name);
    }
    return runInTurn<std::optional<QString>>(m_worker,
                                             [folder = m_folder, name] { return readText(folder, name); });
}

QFuture<void> DocumentStore::write(const QString& name, const QString& text) {
    return apply({{name, text}});
}

QFuture<void> DocumentStore::remove(const QString& name) {
    noteChanged(name);
    return runInTurn<void>(m_worker, [folder = m_folder, name] { removeDocument(folder, name); });
}

QFuture<void> DocumentStore::apply(std::vector<DocumentChange> changes) {
    const bool writes =
        std::any_of(changes.begin(), changes.end(), [](const auto& change) { return change.text; });
    const bool sweep = writes && !m_straysSwept.exchange(true);
    for (const DocumentChange& change : changes)
        noteChanged(change.name);
    return runInTurn<void>(m_worker, [this, folder = m_folder, changes = std::move(changes), sweep] {
        if (sweep && QFileInfo(folder).isDir())
            removeStrayTemporaries(folder);
        for (const DocumentChange& change : changes) {
            if (change.text)
                writeText(folder, change.name, *change.text, m_foldersMade);
            else
                removeDocument(folder, change.name);
        }
    });
}

QFuture<void> DocumentStore::keepAside(const QString& name) {
    {
        const QMutexLocker locker(&m_readMutex);
        // Written or removed since: what the read found is gone already, and what is there now
        // must stay.
        if (!m_unchangedSinceRead.remove(name))
            return QtFuture::makeReadyFuture();
    }
    return runInTurn<void>(m_worker, [folder = m_folder, name] { moveAside(folder, name); });
}

void DocumentStore::noteChanged(const QString& name) {
    const QMutexLocker locker(&m_readMutex);
    m_unchangedSinceRead.remove(name);
}

void DocumentStore::waitForIdle() {
    m_worker.waitForDone();
}

} // namespace ventrale
