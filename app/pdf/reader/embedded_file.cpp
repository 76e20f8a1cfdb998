#include "app/pdf/reader/embedded_file.h"

#include "app/pdf/reader/pdf_file.h"

#include <optional>
#include <unordered_set>

namespace ventrale::pdf {

namespace {

// A text string: UTF-16BE or UTF-8 after their byte-order marks, otherwise one byte a character.
QString textOf(const PdfValue& value) {
    if (value.kind != PdfValue::Kind::String)
        return {};
    const QByteArray& bytes = value.text;
    if (bytes.startsWith("\xfe\xff")) {
        QString text;
        for (qsizetype i = 2; i + 1 < bytes.size(); i += 2)
            text.append(QChar(char16_t(static_cast<unsigned char>(bytes[i]) << 8 |
                                       static_cast<unsigned char>(bytes[i + 1]))));
        return text;
    }
    if (bytes.startsWith("\xef\xbb\xbf"))
        return QString::fromUtf8(bytes.sliced(3));
    return QString::fromLatin1(bytes);
}

// Walks an /EmbeddedFiles name tree for the file specification of one name.
class NameTreeSearch {
public:
    NameTreeSearch(PdfFile& file, QString name)
        : m_file(file)
        , m_name(std::move(name)) {}

    std::optional<PdfValue> find(const PdfValue& root) {
        visit(root, 0);
        if (m_byKey)
            return m_byKey;
        return m_byFileName;
    }

private:
    void visit(const PdfValue& reference, int depth) {
        if (m_byKey)
            return;
        if (depth > maxNameTreeDepth || ++m_nodes > maxNameTreeNodes)
            throw PdfReadError("name tree too deep or too wide");
        if (reference.kind == PdfValue::Kind::Reference &&
            !m_visited.insert(reference.reference.number).second)
            throw PdfReadError("name tree loops");
        const PdfValue node = m_file.resolve(reference);
        if (!node.isDictionary())
            return;
        const PdfValue names = m_file.resolvedEntry(node, "Names");
        if (names.kind == PdfValue::Kind::Array) {
            for (size_t i = 0; i + 1 < names.items.size(); i += 2) {
                const PdfValue key = m_file.resolve(names.items[i]);
                if (textOf(key) == m_name) {
                    m_byKey = m_file.resolve(names.items[i + 1]);
                    return;
                }
                if (!m_byFileName) {
                    const PdfValue specification = m_file.resolve(names.items[i + 1]);
                    if (textOf(m_file.resolvedEntry(specification, "UF")) == m_name ||
                        textOf(m_file.resolvedEntry(specification, "F")) == m_name)
                        m_byFileName = specification;
                }
            }
        }
        const PdfValue kids = m_file.resolvedEntry(node, "Kids");
        if (kids.kind == PdfValue::Kind::Array)
            for (const PdfValue& kid : kids.items)
                visit(kid, depth + 1);
    }

    PdfFile& m_file;
    QString m_name;
    int m_nodes = 0;
    std::unordered_set<int> m_visited;
    std::optional<PdfValue> m_byKey;
    std::optional<PdfValue> m_byFileName;
};

} // namespace

bool isPdf(QByteArrayView bytes) {
    return bytes.startsWith("%PDF-");
}

std::variant<QByteArray, EmbeddedFileFailure> readEmbeddedFile(const QByteArray& pdf, const QString& name,
                                                               qsizetype maxContent) {
    if (!isPdf(pdf))
        return EmbeddedFileFailure::NotPdf;
    if (pdf.size() > PdfFile::maxFileSize)
        return EmbeddedFileFailure::FileTooLarge;
    try {
        PdfFile file(pdf);
        if (file.trailer().find("Encrypt"))
            return EmbeddedFileFailure::Encrypted;
        // In a damaged file, what is not found may be what was lost.
        const EmbeddedFileFailure missing =
            file.repaired() ? EmbeddedFileFailure::Damaged : EmbeddedFileFailure::Missing;
        const PdfValue catalog = file.resolvedEntry(file.trailer(), "Root");
        const PdfValue names = file.resolvedEntry(catalog, "Names");
        const PdfValue* tree = names.find("EmbeddedFiles");
        if (!tree)
            return missing;
        const std::optional<PdfValue> specification = NameTreeSearch(file, name).find(*tree);
        if (!specification)
            return missing;
        const PdfValue files = file.resolvedEntry(*specification, "EF");
        PdfValue stream = file.resolvedEntry(files, "F");
        if (stream.kind != PdfValue::Kind::Stream)
            stream = file.resolvedEntry(files, "UF");
        if (stream.kind != PdfValue::Kind::Stream)
            return missing;
        try {
            return file.streamData(stream, maxContent);
        } catch (const PdfTooLargeError&) {
            return EmbeddedFileFailure::ContentTooLarge;
        }
    } catch (const PdfUnsupportedError&) {
        return EmbeddedFileFailure::Unsupported;
    } catch (const PdfReadError&) {
        return EmbeddedFileFailure::Damaged;
    }
}

} // namespace ventrale::pdf
