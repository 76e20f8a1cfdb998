#pragma once

#include "app/pdf/layout/frame.h"
#include "app/pdf/writer/content_stream.h"
#include "app/pdf/writer/document_writer.h"

#include <map>
#include <utility>
#include <vector>

namespace ventrale::paint {

// The structure elements of one document by their layout keys, made the first time their marks
// are met, inside the element around them: so an element's parts are in the order they are drawn.
class StructureElements {
public:
    explicit StructureElements(pdf::DocumentWriter& writer);

    int document() const { return m_document; }
    int element(const layout::ElementStart& start, int parent);
    // Whether the start's element, if it has been made, has the role the start gives.
    bool keepsRole(const layout::ElementStart& start) const;

private:
    pdf::DocumentWriter& m_writer;
    int m_document;
    std::map<std::pair<const void*, int>, int> m_elements;
};

// Puts what one page draws in marked content: each stretch of an element's content in marked
// content of its own with an MCID of that element (the document's when no element is open), each
// stretch of artifacts (decoration anywhere, and everything inside the marks of the page's footer,
// background or a repeated table header) in an artifact. Without a stream it records the marks
// in the structure tree alone, for a page whose stream was written before.
class ContentMarks {
public:
    ContentMarks(StructureElements& elements, pdf::DocumentWriter& writer, pdf::ContentStream* stream)
        : m_elements(elements)
        , m_writer(writer)
        , m_stream(stream) {}

    void enter(const layout::ElementStart& start);
    void enter(const layout::ArtifactStart& start);
    void leave();

    // Before text or an image is drawn.
    void content();
    // Before a fill or a stroke is drawn.
    void decoration();
    // Closes what is open; at the end of the page.
    void close();

    // Whether every element entered so far has the role its start gives, and not another one
    // given where the element began, on an earlier page.
    bool ownRoles() const { return m_ownRoles; }

private:
    // An element, an artifact of a kind, or decoration.
    struct Owner {
        int element = -1;
        int artifact = -1; // an ArtifactKind, or decoration
        bool operator==(const Owner&) const = default;
    };
    void open(const Owner& owner);
    int currentArtifact() const;

    StructureElements& m_elements;
    pdf::DocumentWriter& m_writer;
    pdf::ContentStream* m_stream;
    std::vector<Owner> m_stack; // the open marks of the frame, innermost last
    std::optional<Owner> m_open;
    bool m_ownRoles = true;
};

} // namespace ventrale::paint
