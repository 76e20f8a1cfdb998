// ventrale-pdf: turns a proposal in its JSON form, or the one a PDF carries, into the PDF the
// application exports.

#include "app/model/defaults.h"
#include "app/model/file_naming.h"
#include "app/model/json_text.h"
#include "app/model/proposal.h"
#include "app/model/validation.h"
#include "app/pdf/proposal/fonts.h"
#include "app/pdf/proposal/proposal_pdf.h"
#include "app/pdf/reader/embedded_file.h"
#include "app/pdf/reader/pdf_file.h"
#include "app/storage/document_store.h"
#include "tools/command_line.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QFile>
#include <QSaveFile>

#include <cstdio>
#include <exception>

#ifdef Q_OS_WIN
#include <fcntl.h>
#include <io.h>
#endif

using namespace ventrale;

namespace {

constexpr int exitFailed = 1;
constexpr int exitUsage = 2;

// Raised for the one-line messages of exit status 2.
struct InputError {
    QString message;
};

void printError(const QString& message) {
    std::fprintf(stderr, "%s\n", message.toLocal8Bit().constData());
}

// How messages name the input: "-" is standard input.
QString inputName(const QString& input) {
    return input == u"-" ? QStringLiteral("standard input") : input;
}

// Standard input is read with the C library: a Windows pipe's end reads as an error through QFile.
QByteArray readStandardInput() {
    QByteArray bytes;
    char buffer[65536];
    size_t count = 0;
    while ((count = std::fread(buffer, 1, sizeof(buffer), stdin)) > 0)
        bytes.append(buffer, qsizetype(count));
    if (std::ferror(stdin))
        throw InputError{QStringLiteral("cannot read standard input")};
    return bytes;
}

QByteArray readInput(const QString& input) {
    if (input == u"-")
        return readStandardInput();
    QFile file(input);
    if (!file.open(QIODevice::ReadOnly))
        throw InputError{QStringLiteral("cannot read ") + input + QStringLiteral(": ") + file.errorString()};
    // A PDF too large to be looked into is not read at all.
    if (pdf::isPdf(file.peek(5)) && file.size() > pdf::PdfFile::maxFileSize)
        throw InputError{input + QStringLiteral(" is a PDF larger than 64 MiB")};
    QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        throw InputError{QStringLiteral("cannot read ") + inputName(input) + QStringLiteral(": ") +
                         file.errorString()};
    return bytes;
}

Proposal parseProposal(const QByteArray& bytes, const QString& input) {
    const QString name = inputName(input);
    const std::optional<Json> json = readJson(std::string_view(bytes.constData(), size_t(bytes.size())));
    if (!json)
        throw InputError{name + QStringLiteral(" is not JSON")};
    if (!json->is_object())
        throw InputError{name + QStringLiteral(" is not a JSON object")};
    return fromJson(*json);
}

// The proposal a PDF carries, read as a JSON INPUT is; nothing comes of a PDF without one.
Proposal parseEmbeddedProposal(const QByteArray& bytes, const QString& input) {
    const QString name = inputName(input);
    const auto content = pdf::readEmbeddedFile(bytes, embeddedProposalName, DocumentStore::maxDocumentSize);
    const QString embedded = QStringLiteral("the proposal embedded in ") + name;
    if (const auto* failure = std::get_if<pdf::EmbeddedFileFailure>(&content)) {
        switch (*failure) {
        case pdf::EmbeddedFileFailure::NotPdf:
        case pdf::EmbeddedFileFailure::Damaged:
            throw InputError{name + QStringLiteral(" is a PDF that cannot be read")};
        case pdf::EmbeddedFileFailure::FileTooLarge:
            throw InputError{name + QStringLiteral(" is a PDF larger than 64 MiB")};
        case pdf::EmbeddedFileFailure::Encrypted:
            throw InputError{name + QStringLiteral(" is an encrypted PDF")};
        case pdf::EmbeddedFileFailure::Missing:
            throw InputError{name + QStringLiteral(" is a PDF without an embedded proposal")};
        case pdf::EmbeddedFileFailure::ContentTooLarge:
            throw InputError{embedded + QStringLiteral(" is larger than 8 MiB")};
        case pdf::EmbeddedFileFailure::Unsupported:
            throw InputError{embedded + QStringLiteral(" is compressed in a way not read here")};
        }
    }
    return parseProposal(std::get<QByteArray>(content), embedded);
}

Proposal readProposal(const QString& input) {
    const QByteArray bytes = readInput(input);
    return pdf::isPdf(bytes) ? parseEmbeddedProposal(bytes, input) : parseProposal(bytes, input);
}

QDateTime creationTime() {
    const QByteArray epoch = qgetenv("SOURCE_DATE_EPOCH");
    if (epoch.isEmpty())
        return QDateTime::currentDateTimeUtc();
    bool ok = false;
    const qint64 seconds = epoch.toLongLong(&ok);
    // Four-digit years only: the PDF date form has no room for more.
    if (!ok || seconds < 0 || seconds > 253402300799)
        throw InputError{QStringLiteral("SOURCE_DATE_EPOCH is not a number of seconds: ") +
                         QString::fromLocal8Bit(epoch)};
    return QDateTime::fromSecsSinceEpoch(seconds, Qt::UTC);
}

// Writes through a temporary file that replaces the target only once it is complete.
bool writeOutput(const QString& path, const QByteArray& bytes) {
    if (path == u"-") {
        const bool written =
            std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stdout) == size_t(bytes.size());
        return std::fflush(stdout) == 0 && written;
    }
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit()) {
        printError(QStringLiteral("ventrale-pdf: cannot write ") + path + QStringLiteral(": ") +
                   file.errorString());
        return false;
    }
    return true;
}

int convert(const CommandLine& line) {
    const Proposal proposal = line.sample ? sample() : readProposal(line.input);
    if (line.normalize) {
        const QByteArray text = toJsonText(proposal) + '\n';
        return writeOutput(line.output.isEmpty() ? QStringLiteral("-") : line.output, text) ? 0 : exitFailed;
    }
    const QDateTime createdAt = creationTime();
    if (line.validate) {
        if (const auto failure = validate(proposal)) {
            printError(failure->message);
            return exitFailed;
        }
    }
    QByteArray pdf;
    try {
        pdf =
            buildProposalPdf(proposal, *loadProposalFonts(), createdAt, {.interfaceLanguage = line.language});
    } catch (const std::exception& error) {
        printError(QString::fromUtf8(error.what()));
        return exitFailed;
    }
    return writeOutput(line.output.isEmpty() ? pdfFileName(proposal) : line.output, pdf) ? 0 : exitFailed;
}

} // namespace

int main(int argc, char** argv) {
#ifdef Q_OS_WIN
    // Bytes in and out as they are: a PDF or JSON on a pipe, and the same line ends as elsewhere.
    _setmode(_fileno(stdin), _O_BINARY);
    _setmode(_fileno(stdout), _O_BINARY);
    _setmode(_fileno(stderr), _O_BINARY);
#endif
    QCoreApplication application(argc, argv);
    QStringList arguments = QCoreApplication::arguments();
    arguments.removeFirst();

    const auto parsed = parseCommandLine(arguments);
    if (const auto* error = std::get_if<UsageError>(&parsed)) {
        printError(QStringLiteral("ventrale-pdf: ") + error->message + QStringLiteral("; see --help"));
        return exitUsage;
    }
    const CommandLine& line = std::get<CommandLine>(parsed);
    switch (line.action) {
    case CommandLine::Action::Help:
        std::fputs(usageText().toLocal8Bit().constData(), stdout);
        return 0;
    case CommandLine::Action::Version:
        std::fputs("ventrale-pdf " VENTRALE_VERSION "\n", stdout);
        return 0;
    case CommandLine::Action::Convert:
        break;
    }
    try {
        return convert(line);
    } catch (const InputError& error) {
        printError(QStringLiteral("ventrale-pdf: ") + error.message);
        return exitUsage;
    }
}
