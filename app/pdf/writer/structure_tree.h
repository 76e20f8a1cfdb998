#pragma once

#include <QByteArray>
#include <QString>

#include <vector>

namespace ventrale::pdf {

class ObjectSink;

// An element of the document's logical structure, of a standard role of tagged PDF ("Document",
// "P", "H1", "Table", "TH", ...). A figure's alternative text stands for it, as the actual text
// stands for the element's glyphs where they read otherwise; the language is that of its text
// where it differs from the document's. A TH heads the cells of its column.
struct StructureElement {
    QByteArray role;
    int parent = -1; // the element it is part of; -1 for the top of the tree
    QString alternativeText{};
    QString language{};
    QString actualText{};
};

// The structure tree and, page by page, which element each piece of marked content (by its MCID)
// belongs to. An element's parts (its child elements and its marked content) are in the order they
// were added, which is the order they are read in.
class StructureTree {
public:
    int add(StructureElement element);
    // A new piece of the element's marked content on the page (from 0); gives its MCID there.
    int mark(int element, int page);

    bool isEmpty() const { return m_elements.empty(); }
    const QByteArray& role(int element) const { return m_elements[size_t(element)].element.role; }
    // The page's key in the parent tree (its StructParents), or -1 when none of its content is marked.
    int parentKey(int page) const;
    // Writes the tree over the page objects; gives the root's object number.
    int emit(ObjectSink& sink, const std::vector<int>& pages) const;

private:
    struct Part {
        int element = -1; // a child element, or marked content:
        int page = -1;
        int mcid = -1;
    };
    struct Node {
        StructureElement element;
        std::vector<Part> parts;
        int page = -1; // of its first marked content
    };

    std::vector<Node> m_elements;
    std::vector<int> m_top;
    std::vector<std::vector<int>> m_pageMarks; // per page, the element of each MCID
};

} // namespace ventrale::pdf
