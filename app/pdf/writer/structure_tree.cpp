/*
 * Collects a document's structure elements and writes them as a structure tree with its parent
 * tree. add gives an element its index and links it to its parent; mark ties a piece of page
 * content to an element and returns its MCID. A mark is kept twice, in its element's parts and in
 * its page's list, so that emit can write both directions: from element to content and from
 * content back to element. emit comes last and takes the object numbers of the pages by page
 * index.
 */
#include "app/pdf/writer/structure_tree.h"

#include "app/pdf/writer/object_sink.h"
#include "app/pdf/writer/pdf_syntax.h"

#include <utility>

namespace ventrale::pdf {

int StructureTree::add(StructureElement element) {
    const int index = int(m_elements.size());
    // Read before the element is moved from. A parent must have been added already, since its
    // index is used at once below.
    const int parent = element.parent;
    m_elements.push_back({std::move(element), {}});
    if (parent < 0)
        m_top.push_back(index);
    else
        m_elements[size_t(parent)].parts.push_back({index});
    return index;
}

int StructureTree::mark(int element, int page) {
    if (size_t(page) >= m_pageMarks.size())
        m_pageMarks.resize(size_t(page) + 1);
    std::vector<int>& marks = m_pageMarks[size_t(page)];
    // MCIDs start again at 0 on each page and equal the position in the page's list. The parent
    // tree depends on this: readers look an element up there by its MCID.
    const int mcid = int(marks.size());
    marks.push_back(element);
    Node& node = m_elements[size_t(element)];
    // An element of -1 tells emit that this part is marked content, not a child.
    node.parts.push_back({-1, page, mcid});
    // The first page marked becomes the element's own, and marks on it need no page of their own.
    if (node.page < 0)
        node.page = page;
    return mcid;
}

int StructureTree::parentKey(int page) const {
    // A negative page turns into a huge index and so gives -1 as well.
    return size_t(page) < m_pageMarks.size() && !m_pageMarks[size_t(page)].empty() ? page : -1;
}

int StructureTree::emit(ObjectSink& sink, const std::vector<int>& pages) const {
    const int root = sink.reserve();
    const int parentTree = sink.reserve();
    std::vector<int> numbers;
    numbers.reserve(m_elements.size());
    // All numbers are reserved before anything is written, because parents and children refer to
    // each other.
    for (size_t i = 0; i < m_elements.size(); ++i)
        numbers.push_back(sink.reserve());
    const auto appendRefs = [&numbers](QByteArray& out, const std::vector<int>& elements) {
        for (size_t i = 0; i < elements.size(); ++i) {
            if (i > 0)
                appendBytes(out, " ");
            appendRef(out, numbers[size_t(elements[i])]);
        }
    };

    QByteArray& top = sink.beginPacked(root);
    top += "<</Type /StructTreeRoot /K [";
    appendRefs(top, m_top);
    top += "] /ParentTree ";
    appendRef(top, parentTree);
    top += " /ParentTreeNextKey ";
    // Keys are page indexes, so the page count is above all of them.
    appendInteger(top, qsizetype(pages.size()));
    top += ">>";

    QByteArray& nums = sink.beginPacked(parentTree);
    nums += "<</Nums [";
    // Ascending pages give the sorted keys a number tree must have. Pages without marks are left
    // out, matching the -1 of parentKey.
    for (size_t page = 0; page < m_pageMarks.size(); ++page) {
        if (m_pageMarks[page].empty())
            continue;
        appendInteger(nums, qsizetype(page));
        nums += " [";
        appendRefs(nums, m_pageMarks[page]);
        nums += "] ";
    }
    nums += "]>>";

    for (size_t i = 0; i < m_elements.size(); ++i) {
        const Node& node = m_elements[i];
        const StructureElement& element = node.element;
        QByteArray& body = sink.beginPacked(numbers[i]);
        appendBytes(body, "<</S /");
        // The role goes out as it is, without escaping, so it must already be valid as a name.
        appendBytes(body, std::string_view(element.role.constData(), size_t(element.role.size())));
        appendBytes(body, " /P ");
        appendRef(body, element.parent < 0 ? root : numbers[size_t(element.parent)]);
        if (node.page >= 0) {
            appendBytes(body, " /Pg ");
            appendRef(body, pages.at(size_t(node.page)));
        }
        if (!node.parts.empty()) {
            appendBytes(body, " /K [");
            for (size_t k = 0; k < node.parts.size(); ++k) {
                const Part& part = node.parts[k];
                if (k > 0)
                    appendBytes(body, " ");
                // Parts keep the order of the add and mark calls, which is the reading order. An
                // element marked 0 on page 2 and 4 on page 3 gets page 2 as /Pg, then a bare 0 and
                // an MCR dictionary naming page 3 and MCID 4.
                if (part.element >= 0) {
                    appendRef(body, numbers[size_t(part.element)]);
                } else if (part.page == node.page) {
                    appendInteger(body, part.mcid);
                } else {
                    appendBytes(body, "<</Type /MCR /Pg ");
                    appendRef(body, pages.at(size_t(part.page)));
                    appendBytes(body, " /MCID ");
                    appendInteger(body, part.mcid);
                    appendBytes(body, ">>");
                }
            }
            appendBytes(body, "]");
        }
        if (!element.alternativeText.isEmpty())
            body += " /Alt " + textString(element.alternativeText);
        if (!element.actualText.isEmpty())
            body += " /ActualText " + textString(element.actualText);
        if (!element.language.isEmpty())
            body += " /Lang " + textString(element.language);
        // Header cells are declared to head their column.
        if (element.role == "TH")
            body += " /A <</O /Table /Scope /Column>>";
        appendBytes(body, ">>");
    }
    return root;
}

} // namespace ventrale::pdf
