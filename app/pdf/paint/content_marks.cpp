#include "app/pdf/paint/content_marks.h"

namespace ventrale::paint {

namespace {

constexpr int decorationArtifact = -2;

} // namespace

StructureElements::StructureElements(pdf::DocumentWriter& writer)
    : m_writer(writer)
    , m_document(writer.addStructureElement({.role = QByteArrayLiteral("Document")})) {}

int StructureElements::element(const layout::ElementStart& start, int parent) {
    const auto [at, added] = m_elements.try_emplace(std::pair{start.key.block, start.key.part}, -1);
    if (added) {
        at->second = m_writer.addStructureElement({.role = start.tag.role,
                                                   .parent = parent,
                                                   .alternativeText = start.tag.alternativeText,
                                                   .language = start.tag.language,
                                                   .actualText = start.tag.actualText});
    }
    return at->second;
}

bool StructureElements::keepsRole(const layout::ElementStart& start) const {
    const auto found = m_elements.find(std::pair{start.key.block, start.key.part});
    return found == m_elements.end() || m_writer.structureRole(found->second) == start.tag.role;
}

int ContentMarks::currentArtifact() const {
    for (const Owner& owner : m_stack) {
        if (owner.artifact >= 0)
            return owner.artifact;
    }
    return -1;
}

void ContentMarks::enter(const layout::ElementStart& start) {
    // Inside an artifact an element counts for nothing; the artifact stays what is open.
    if (currentArtifact() >= 0) {
        m_stack.push_back(m_stack.back());
        return;
    }
    int parent = m_elements.document();
    for (auto owner = m_stack.rbegin(); owner != m_stack.rend(); ++owner) {
        if (owner->element >= 0) {
            parent = owner->element;
            break;
        }
    }
    const int element = m_elements.element(start, parent);
    m_ownRoles = m_ownRoles && m_writer.structureRole(element) == start.tag.role;
    m_stack.push_back({element, -1});
}

void ContentMarks::enter(const layout::ArtifactStart& start) {
    const int artifact = currentArtifact();
    m_stack.push_back({-1, artifact >= 0 ? artifact : int(start.kind)});
}

void ContentMarks::leave() {
    if (!m_stack.empty())
        m_stack.pop_back();
}

void ContentMarks::content() {
    if (const int artifact = currentArtifact(); artifact >= 0) {
        open({-1, artifact});
        return;
    }
    for (auto owner = m_stack.rbegin(); owner != m_stack.rend(); ++owner) {
        if (owner->element >= 0) {
            open(*owner);
            return;
        }
    }
    open({m_elements.document(), -1});
}

void ContentMarks::decoration() {
    const int artifact = currentArtifact();
    open({-1, artifact >= 0 ? artifact : decorationArtifact});
}

void ContentMarks::close() {
    if (m_open && m_stream)
        m_stream->endMarkedContent();
    m_open.reset();
}

void ContentMarks::open(const Owner& owner) {
    if (m_open == owner)
        return;
    close();
    m_open = owner;
    if (owner.element >= 0) {
        const int mcid = m_writer.markContent(owner.element);
        if (m_stream)
            m_stream->beginMarkedContent(m_writer.structureRole(owner.element), mcid);
        return;
    }
    if (!m_stream)
        return;
    static const QByteArray artifact = QByteArrayLiteral("Artifact");
    static const QByteArray background = QByteArrayLiteral("/Type /Background");
    static const QByteArray header = QByteArrayLiteral("/Type /Pagination /Subtype /Header");
    static const QByteArray footer = QByteArrayLiteral("/Type /Pagination /Subtype /Footer");
    switch (owner.artifact) {
    case int(layout::ArtifactKind::Background):
        m_stream->beginMarkedContent(artifact, background);
        break;
    case int(layout::ArtifactKind::Header):
        m_stream->beginMarkedContent(artifact, header);
        break;
    case int(layout::ArtifactKind::Footer):
        m_stream->beginMarkedContent(artifact, footer);
        break;
    default:
        m_stream->beginMarkedContent(artifact);
        break;
    }
}

} // namespace ventrale::paint
