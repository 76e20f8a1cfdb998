#include "app/pdf/writer/structure_tree.h"

#include "app/pdf/writer/object_sink.h"
#include "app/pdf/writer/pdf_syntax.h"

namespace ventrale::pdf {

int StructureTree::add(const StructureElement& element) {
    const int index = int(m_elements.size());
    m_elements.push_back({element, {}});
    if (element.parent < 0)
        m_top.push_back(index);
    else
        m_elements[size_t(element.parent)].parts.push_back({index});
    return index;
}

int StructureTree::mark(int element, int page) {
    if (size_t(page) >= m_pageMarks.size())
        m_pageMarks.resize(size_t(page) + 1);
    std::vector<int>& marks = m_pageMarks[size_t(page)];
    const int mcid = int(marks.size());
    marks.push_back(element);
    Node& node = m_elements[size_t(element)];
    node.parts.push_back({-1, page, mcid});
    if (node.page < 0)
        node.page = page;
    return mcid;
}

int StructureTree::parentKey(int page) const {
    return size_t(page) < m_pageMarks.size() && !m_pageMarks[size_t(page)].empty() ? page : -1;
}

int StructureTree::emit(ObjectSink& sink, const std::vector<int>& pages) const {
    const int root = sink.reserve();
    const int parentTree = sink.reserve();
    std::vector<int> numbers;
    for (size_t i = 0; i < m_elements.size(); ++i)
        numbers.push_back(sink.reserve());
    const auto refs = [&numbers](const std::vector<int>& elements) {
        QByteArray list;
        for (int element : elements)
            list += (list.isEmpty() ? "" : " ") + ref(numbers[size_t(element)]);
        return list;
    };

    sink.packed(root, "<</Type /StructTreeRoot /K [" + refs(m_top) + "] /ParentTree " + ref(parentTree) +
                          " /ParentTreeNextKey " + QByteArray::number(qsizetype(pages.size())) + ">>");
    QByteArray nums;
    for (size_t page = 0; page < m_pageMarks.size(); ++page) {
        if (!m_pageMarks[page].empty())
            nums += (nums.isEmpty() ? "" : " ") + QByteArray::number(qsizetype(page)) + " [" +
                    refs(m_pageMarks[page]) + ']';
    }
    sink.packed(parentTree, "<</Nums [" + nums + "]>>");

    for (size_t i = 0; i < m_elements.size(); ++i) {
        const Node& node = m_elements[i];
        const StructureElement& element = node.element;
        QByteArray body = "<</S /" + element.role + " /P " +
                          (element.parent < 0 ? ref(root) : ref(numbers[size_t(element.parent)]));
        if (node.page >= 0)
            body += " /Pg " + ref(pages.at(size_t(node.page)));
        QByteArray kids;
        for (const Part& part : node.parts) {
            kids += kids.isEmpty() ? "" : " ";
            if (part.element >= 0)
                kids += ref(numbers[size_t(part.element)]);
            else if (part.page == node.page)
                kids += QByteArray::number(part.mcid);
            else
                kids += "<</Type /MCR /Pg " + ref(pages.at(size_t(part.page))) + " /MCID " +
                        QByteArray::number(part.mcid) + ">>";
        }
        if (!kids.isEmpty())
            body += " /K [" + kids + ']';
        if (!element.alternativeText.isEmpty())
            body += " /Alt " + textString(element.alternativeText);
        if (!element.actualText.isEmpty())
            body += " /ActualText " + textString(element.actualText);
        if (!element.language.isEmpty())
            body += " /Lang " + textString(element.language);
        if (element.role == "TH")
            body += " /A <</O /Table /Scope /Column>>";
        sink.packed(numbers[i], body + ">>");
    }
    return root;
}

} // namespace ventrale::pdf
