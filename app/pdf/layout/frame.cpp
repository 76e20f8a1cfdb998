#include "app/pdf/layout/frame.h"

namespace ventrale::layout {

namespace {

struct Offset {
    QPointF by;
    void operator()(FillItem& item) const { item.rect.translate(by); }
    void operator()(StrokeItem& item) const { item.rect.translate(by); }
    void operator()(TextItem& item) const { item.origin += by; }
    void operator()(ImageItem& item) const { item.rect.translate(by); }
    void operator()(TextSpanStart&) const {}
    void operator()(TextSpanEnd&) const {}
    void operator()(ElementStart&) const {}
    void operator()(ArtifactStart&) const {}
    void operator()(MarkEnd&) const {}
};

} // namespace

void moveBy(FrameItem& item, QPointF by) {
    std::visit(Offset{by}, item);
}

void Frame::place(Frame&& child, QPointF at) {
    if (items.empty() && at.isNull()) {
        items = std::move(child.items);
        return;
    }
    items.reserve(items.size() + child.items.size());
    for (FrameItem& item : child.items) {
        if (!at.isNull())
            moveBy(item, at);
        items.push_back(std::move(item));
    }
}

} // namespace ventrale::layout
