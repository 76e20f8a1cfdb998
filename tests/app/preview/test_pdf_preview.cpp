/*
 * Checks the sizing rules behind the PDF preview, then the preview widget itself in real windows
 * fed with generated documents. The widget can be given a render callback, so some tests record
 * the widths asked for while real background renders run, and others hold each promise and end it
 * on command. Bytes go in through setPdfBytes, a request reaches the callback, and results may
 * come back through the event loop, so tests wait on signals or process events before they look at
 * the pages. The helper renderers are captured by pointer and are therefore declared before the
 * preview they serve.
 */
#include "app/preview/page_column.h"
#include "app/preview/pdf_preview.h"
#include "app/preview/preview_geometry.h"

#include "pdf_fixtures.h"

#include "app/theme/theme_manager.h"

#include <QAccessible>
#include <QCursor>
#include <QLabel>
#include <QPromise>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>

#include <cmath>
#include <stdexcept>

using namespace ventrale;

namespace {

using RenderFuture = QFuture<std::optional<RenderedPages>>;

std::shared_ptr<const QByteArray> pdfOf(int pages) {
    return std::make_shared<const QByteArray>(fixtures::makePdf(pages));
}

// Starts the real background renders and keeps what was asked.
struct RecordingRenderer {
    // One entry per render started, in order, holding the page width before any device scaling;
    // its size is the number of ends that settled waits for.
    std::vector<double> widths;
    int finished = 0;

    PageRenderer renderer() {
        return [this](RenderRequest request) {
            // The width is read before the request is moved into the background call; swapping the
            // two lines would read a moved-from object.
            widths.push_back(request.pageWidth);
            return renderPagesInBackground(std::move(request));
        };
    }
    // Must be called before the first render can end. A renderFinished that goes by uncounted
    // would leave finished behind widths, and settled would then run into its timeout.
    void watch(PdfPreview& preview) {
        QObject::connect(&preview, &PdfPreview::renderFinished, &preview, [this] { ++finished; });
    }
    // Every render started so far has ended and its result has reached the view.
    bool settled() {
        QCoreApplication::processEvents(); // starts a render scheduled by a layout pass
        // Compares ends with starts, so it returns at once when nothing is running and also proves
        // that no extra render began. It gives false after ten seconds.
        return QTest::qWaitFor([this] { return finished == int(widths.size()); }, 10000);
    }
};

// Holds every render back until the test lets it finish, in whatever order the test chooses.
struct ControlledRenderer {
    // Keeps the request with the promise that answers it. The index in pending is the order in
    // which the view asked, which is how the tests pick a render.
    struct Pending {
        RenderRequest request;
        std::shared_ptr<QPromise<std::optional<RenderedPages>>> promise;
    };
    std::vector<Pending> pending;

    PageRenderer renderer() {
        return [this](RenderRequest request) {
            auto promise = std::make_shared<QPromise<std::optional<RenderedPages>>>();
            // The future is handed over running but without a result, so the view has to wait
            // until finish, showInView, fail or the test itself acts on the promise.
            promise->start();
            pending.push_back({std::move(request), promise});
            return promise->future();
        };
    }
    // Ends the render with its whole set. After showInView on the same index this is the second
    // result on one future, so the view sees the early pages first and the full set next.
    void finish(size_t index) {
        Pending& render = pending.at(index);
        // Drawn in full, as if the render had not been overtaken.
        RenderRequest request = render.request;
        // Clears the check in the copy alone; the request held in pending keeps its own, which a
        // test can still query.
        request.stillNewest = nullptr;
        render.promise->addResult(renderPages(request));
        render.promise->finish();
        QCoreApplication::processEvents();
        // The second pass picks up work that handling the first pass's events may have queued.
        QCoreApplication::processEvents();
    }
    // Hands over the pages in view, as the worker does before it draws the rest.
    void showInView(size_t index) {
        Pending& render = pending.at(index);
        RenderRequest request = render.request;
        request.stillNewest = nullptr;
        // The complete set that renderPages returns is dropped and the promise stays open, so the
        // view is left with just the early pages until finish or fail is called. The callback runs
        // during this call, while the reference to the pending entry is still valid. If no page
        // lies outside the view, nothing is added.
        renderPages(request,
                    [&render](RenderedPages inView) { render.promise->addResult(std::move(inView)); });
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
    }
    void fail(size_t index) {
        Pending& render = pending.at(index);
        // An empty optional is how a render reports that it has no pages; it is a result, unlike a
        // cancelled or throwing promise, which delivers none.
        render.promise->addResult(std::optional<RenderedPages>());
        render.promise->finish();
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
    }
};

std::shared_ptr<const QByteArray> pdfOf(int pages, QColor colour) {
    return std::make_shared<const QByteArray>(fixtures::makePdf(pages, QSizeF(595, 842), colour));
}

// Samples one eighth in from the left and top, well inside the painted quarter. A 468 by 662 page
// is read at 58, 82, while the colour reaches to 234, 331. The page must be drawn, as a null image
// has no pixel to read.
QColor colourOf(const QImage& page) {
    return page.pixelColor(page.width() / 8, page.height() / 8);
}

// A render's future, ended in the two steps a worker thread takes: marked finished first, and
// what was hooked onto it run after. A view that hooks on in between sees a finished render.
struct SplitFinishedRender : QFutureInterface<std::optional<RenderedPages>> {
    // The result is stored before the state turns finished, so whoever sees the finished state can
    // also read the pages.
    void markFinished(std::optional<RenderedPages> rendered) {
        reportStarted();
        reportResult(std::move(rendered));
        // The base class version sets the state and stops there. The version in QFutureInterface
        // would also run the continuation, and the gap between the two steps would be gone.
        QFutureInterfaceBase::reportFinished();
    }
    void runWhatWasHookedOn() { runContinuation(); }
};

bool placeholderShown(const PdfPreview& preview) {
    const auto* label = preview.findChild<QLabel*>();
    // A widget is visible only when its ancestors are, so this gives false for a preview that has
    // not been shown, whatever the label says.
    return label && label->isVisible() && label->text() == QStringLiteral("Preparing preview…");
}

// The size is set before showing, so the first layout already has the width under test. With the
// height of 700, a pane 600 wide holds an A4 page 568 wide and about 804 high, so just the first
// page is in view. A failed check here returns from this helper, not from the calling test.
void showAt(PdfPreview& preview, int width) {
    preview.resize(width, 700);
    preview.show();
    QVERIFY(QTest::qWaitForWindowExposed(&preview));
}

} // namespace

// Each slot builds its own preview, so no pages or counts carry over from one test to the next. A
// slot ending in _data supplies the rows for the slot of the same name, and its column names must
// match the QFETCH names.
class TestPdfPreview : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // The page gets the offered width less 32 for padding, held between 0 and 760. So 791 gives
    // 759, 792 reaches the cap, and 20 would give -12 and ends at 0.
    void geometry_data() {
        QTest::addColumn<double>("offered");
        QTest::addColumn<double>("pageWidth");
        QTest::newRow("wide pane is capped") << 1000.0 << 760.0;
        QTest::newRow("exactly the cap plus padding") << 792.0 << 760.0;
        QTest::newRow("just under the cap") << 791.0 << 759.0;
        QTest::newRow("wide window's pane") << 779.0 << 747.0;
        QTest::newRow("padding taken off") << 500.0 << 468.0;
        QTest::newRow("a little wider") << 515.0 << 483.0;
        // INFINITY is a float, and a row value must have exactly the column's type, hence the
        // conversion to double.
        QTest::newRow("unbounded") << double(INFINITY) << 760.0;
        QTest::newRow("narrower than the padding") << 20.0 << 0.0;
    }
    void geometry() {
        QFETCH(double, offered);
        QFETCH(double, pageWidth);
        QCOMPARE(previewPageWidth(offered), pageWidth);
    }

    // The second argument is the width last rendered, with 0 for none yet. A difference of up to
    // 20 either way is stretched: 488 against 468 is exactly 20 and passes, while 489 and 447 are
    // 21 away and need a new render.
    void renderThreshold() {
        QVERIFY(needsRender(468, 0));
        QVERIFY(!needsRender(483, 468));
        QVERIFY(!needsRender(488, 468));
        QVERIFY(needsRender(489, 468));
        QVERIFY(needsRender(447, 468));
    }

    // The scale is the display ratio held to at most 2, and both sides are rounded to whole
    // pixels. At ratio 1.5, 468 becomes 702 wide and 993.4 high, kept as 993; at ratio 3, 760 is
    // doubled to 1520, not tripled.
    void pixelSizes_data() {
        QTest::addColumn<double>("pageWidth");
        QTest::addColumn<double>("devicePixelRatio");
        QTest::addColumn<QSizeF>("points");
        QTest::addColumn<QSize>("pixels");
        QTest::newRow("A4 at 760") << 760.0 << 1.0 << QSizeF(595, 842) << QSize(760, 1075);
        QTest::newRow("ratio 1.5 at 468") << 468.0 << 1.5 << QSizeF(595, 842) << QSize(702, 993);
        QTest::newRow("ratio 1.25 kept") << 468.0 << 1.25 << QSizeF(595, 842) << QSize(585, 828);
        QTest::newRow("ratio 3 capped at 2") << 760.0 << 3.0 << QSizeF(595, 842) << QSize(1520, 2151);
        QTest::newRow("landscape") << 760.0 << 1.0 << QSizeF(842, 595) << QSize(760, 537);
        // A width of 0.2 would round to 0, which makes a null image, so each side is held to at
        // least 1.
        QTest::newRow("at least one pixel") << 0.2 << 1.0 << QSizeF(595, 842) << QSize(1, 1);
    }
    void pixelSizes() {
        QFETCH(double, pageWidth);
        QFETCH(double, devicePixelRatio);
        QFETCH(QSizeF, points);
        QFETCH(QSize, pixels);
        QCOMPARE(pagePixelSize(pageWidth, renderScale(devicePixelRatio), points), pixels);
    }

    void pagesInView_data() {
        QTest::addColumn<double>("top");
        QTest::addColumn<double>("bottom");
        QTest::addColumn<int>("first");
        QTest::addColumn<int>("last");
        // Pages 468 wide of A4: 662.3 high, one every 678.3 from 16 down.
        QTest::newRow("first page only") << 0.0 << 600.0 << 0 << 0;
        // The second page starts at about 694.3, so a bottom edge of 700 takes in its first few
        // pixels.
        QTest::newRow("the top of the second") << 0.0 << 700.0 << 0 << 1;
        // The first page ends at about 678.3, so a view from 680 no longer touches it; the third
        // starts near 1372.6, just above the bottom edge of 1380.
        QTest::newRow("starting in the gap below the first") << 680.0 << 1380.0 << 1 << 2;
        QTest::newRow("starting in the first") << 670.0 << 1000.0 << 0 << 1;
        // The function is given no page count, so it can answer with index 3 for a shorter
        // document and its callers must allow for that.
        QTest::newRow("past the third") << 2100.0 << 2300.0 << 3 << 3;
    }
    void pagesInView() {
        QFETCH(double, top);
        QFETCH(double, bottom);
        QFETCH(int, first);
        QFETCH(int, last);
        // The namespace is spelled out because this slot has the same name and would hide the free
        // function.
        QCOMPARE(ventrale::pagesInView(top, bottom, 468, a4Aspect), std::pair(first, last));
    }

    // The pages in view come out first, the others blank, then the whole set.
    void renderDrawsThePagesInViewFirst() {
        RenderRequest request;
        request.bytes = pdfOf(3);
        request.pageWidth = 100;
        request.firstInView = 1;
        request.lastInView = 1;
        std::vector<RenderedPages> early;
        const std::optional<RenderedPages> all =
            renderPages(request, [&early](RenderedPages inView) { early.push_back(std::move(inView)); });
        QCOMPARE(early.size(), size_t(1));
        QVERIFY(!early[0].complete);
        QCOMPARE(early[0].images.size(), size_t(3));
        QVERIFY(early[0].images[0].isNull() && !early[0].images[1].isNull() && early[0].images[2].isNull());
        QVERIFY(all && all->complete);
        QCOMPARE(all->images.size(), size_t(3));
        for (const QImage& page : all->images)
            QVERIFY(!page.isNull());
        // Equal addresses mean both sets share one pixel buffer: the page drawn early is reused in
        // the full set and not drawn twice.
        QVERIFY(all->images[1].constBits() == early[0].images[1].constBits());

        // Nothing is left after the pages in view: there is no early set.
        request.bytes = pdfOf(1);
        early.clear();
        // The request still names index 1 as in view, which lies past the end of this one-page
        // document; the render must succeed all the same.
        QVERIFY(renderPages(request, [&early](RenderedPages inView) { early.push_back(std::move(inView)); }));
        QVERIFY(early.empty());
    }

    // New pages of the same count and shape replace those in view at once; the ones out of view
    // are blank until the whole set is drawn, so old and new never show side by side.
    void pagesInViewReplaceThoseOnShowAtOnce() {
        ControlledRenderer controlled;
        PdfPreview preview(controlled.renderer());
        QSignalSpy inView(&preview, &PdfPreview::pagesInViewShown);
        QSignalSpy whole(&preview, &PdfPreview::pagesChanged);
        showAt(preview, 600);
        // Into the empty pane: the page in view takes the place of the waiting text.
        preview.setPdfBytes(pdfOf(3, Qt::blue));
        controlled.showInView(0);
        // pagesInViewShown marks the first pages of a render to appear and pagesChanged marks the
        // full set, so an early set moves the first counter and leaves the second alone.
        QCOMPARE(inView.count(), 1);
        QCOMPARE(whole.count(), 0);
        QVERIFY(!placeholderShown(preview));
        QCOMPARE(colourOf(preview.pageImages()[0]), QColor(Qt::blue));
        QVERIFY(preview.pageImages()[1].isNull() && preview.pageImages()[2].isNull());
        controlled.finish(0);
        // The full set does not announce the pages in view again, since the early set of the same
        // render already did.
        QCOMPARE(inView.count(), 1);
        QCOMPARE(whole.count(), 1);

        preview.setPdfBytes(pdfOf(3, Qt::red));
        // While the pane is shown, setPdfBytes calls the renderer before it returns, so the
        // request can be read without waiting. The first page is taller than the pane, so the
        // range is 0 to 0.
        QCOMPARE(controlled.pending[1].request.firstInView, 0);
        QCOMPARE(controlled.pending[1].request.lastInView, 0);
        controlled.showInView(1);
        QCOMPARE(inView.count(), 2);
        QCOMPARE(whole.count(), 1);
        QCOMPARE(preview.pageImages().size(), size_t(3));
        QCOMPARE(colourOf(preview.pageImages()[0]), QColor(Qt::red));
        QVERIFY(preview.pageImages()[1].isNull() && preview.pageImages()[2].isNull());

        controlled.finish(1);
        QCOMPARE(inView.count(), 2);
        QCOMPARE(whole.count(), 2);
        for (const QImage& page : preview.pageImages())
            QCOMPARE(colourOf(page), QColor(Qt::red));
    }

    // A render that fails after its pages in view were shown puts the previous pages back; one
    // with another page count shows nothing until it has them all.
    void pagesInViewWaitOrGoBack_data() {
        QTest::addColumn<int>("newPages");
        QTest::addColumn<bool>("fails");
        QTest::newRow("same count, then fails") << 2 << true;
        QTest::newRow("another count") << 3 << false;
    }
    void pagesInViewWaitOrGoBack() {
        QFETCH(int, newPages);
        QFETCH(bool, fails);
        ControlledRenderer controlled;
        PdfPreview preview(controlled.renderer());
        QSignalSpy inView(&preview, &PdfPreview::pagesInViewShown);
        QSignalSpy whole(&preview, &PdfPreview::pagesChanged);
        showAt(preview, 600);
        preview.setPdfBytes(pdfOf(2, Qt::blue));
        controlled.finish(0);
        // Copied images share their pixel data with the originals. Holding the copies keeps those
        // buffers alive, so the address comparison below cannot be fooled by reused memory.
        const std::vector<QImage> before = preview.pageImages();

        preview.setPdfBytes(pdfOf(newPages, Qt::red));
        controlled.showInView(1);
        const bool sameCount = newPages == int(before.size());
        // The first render had no early set, yet its full set counted once as pages in view, so
        // the count stood at 1 already. The early set of the second render raises it to 2 when the
        // page counts match; with 3 pages against 2 it is held back and the blue pages stay.
        QCOMPARE(inView.count(), sameCount ? 2 : 1);
        QCOMPARE(colourOf(preview.pageImages()[0]), sameCount ? QColor(Qt::red) : QColor(Qt::blue));
        QCOMPARE(preview.pageImages().size(), before.size());
        if (fails) {
            controlled.fail(1);
            QCOMPARE(preview.pageImages().size(), before.size());
            // The same buffers must return, which shows that the old pages were kept aside and not
            // drawn again.
            for (size_t page = 0; page < before.size(); ++page)
                QVERIFY(preview.pageImages()[page].constBits() == before[page].constBits());
        } else {
            controlled.finish(1);
            QCOMPARE(preview.pageImages().size(), size_t(newPages));
        }
        // Putting the old pages back does not count as a change, so after a failure just the first
        // render has been announced.
        QCOMPARE(whole.count(), fails ? 1 : 2);
    }

    // A render overtaken after its pages in view went on show leaves them there for the newest
    // render, which replaces them, or puts the pages before them back if it fails.
    void overtakenPagesInViewPassToTheNewest_data() {
        QTest::addColumn<bool>("newestFails");
        QTest::newRow("newest draws") << false;
        QTest::newRow("newest fails") << true;
    }
    void overtakenPagesInViewPassToTheNewest() {
        QFETCH(bool, newestFails);
        ControlledRenderer controlled;
        PdfPreview preview(controlled.renderer());
        showAt(preview, 600);
        preview.setPdfBytes(pdfOf(2, Qt::blue));
        controlled.finish(0);
        preview.setPdfBytes(pdfOf(2, Qt::red));
        controlled.showInView(1);
        preview.setPdfBytes(pdfOf(2, Qt::green));
        controlled.fail(1); // overtaken, it ends without its pages
        // The red page comes from the early set of a render that has now ended without pages. It
        // stays because the green render is still open and will settle what is shown.
        QCOMPARE(colourOf(preview.pageImages()[0]), QColor(Qt::red));

        if (newestFails)
            controlled.fail(2);
        else
            controlled.finish(2);
        // On failure the view goes back past red to blue, the last complete set. Had red been
        // saved as the set to return to, a half-blank document would be left on show.
        const QColor expected = newestFails ? QColor(Qt::blue) : QColor(Qt::green);
        QCOMPARE(preview.pageImages().size(), size_t(2));
        for (const QImage& page : preview.pageImages())
            QCOMPARE(colourOf(page), expected);
    }

    // Without a rasteriser the pane says so instead of waiting for pages that cannot come; a
    // notice about the proposal itself still goes first.
    void missingRasteriserIsSaid() {
        PdfPreview preview([](const RenderRequest&) {
            RenderedPages unavailable;
            unavailable.rasteriserUnavailable = true;
            // The future is finished before the view receives it, so this also covers a result
            // that is there at once. The optional holds a value with the flag set, which tells
            // this case from a failed render.
            return QtFuture::makeReadyFuture(std::optional<RenderedPages>(unavailable));
        });
        QSignalSpy ended(&preview, &PdfPreview::renderFinished);
        showAt(preview, 600);
        const auto* label = preview.findChild<QLabel*>();
        QCOMPARE(label->text(), QStringLiteral("Preparing preview…"));
        preview.setPdfBytes(pdfOf(1));
        QTRY_COMPARE(ended.count(), 1);
        QVERIFY(label->isVisible());
        QCOMPARE(label->text(),
                 QStringLiteral("The preview is unavailable because pdfium.dll is missing or damaged."));
        QVERIFY(preview.pageImages().empty());
        preview.setNotice(QStringLiteral("The proposal could not be laid out."));
        QCOMPARE(label->text(), QStringLiteral("The proposal could not be laid out."));
        // An empty notice lifts the override, and the text about the rasteriser returns without
        // another render, so the view has to remember that state beneath the notice.
        preview.setNotice({});
        QCOMPARE(label->text(),
                 QStringLiteral("The preview is unavailable because pdfium.dll is missing or damaged."));
    }

    void showsPlaceholderUntilPagesArrive() {
        RecordingRenderer recording;
        PdfPreview preview(recording.renderer());
        recording.watch(preview);
        showAt(preview, 600);
        QVERIFY(placeholderShown(preview));
        QVERIFY(recording.widths.empty()); // nothing to draw yet

        QSignalSpy applied(&preview, &PdfPreview::pagesChanged);
        preview.setPdfBytes(pdfOf(2));
        QTRY_COMPARE(applied.count(), 1);
        QCOMPARE(preview.pageImages().size(), size_t(2));
        QVERIFY(!placeholderShown(preview));

        // Null bytes clear the pane within the call: pages and placeholder are checked without
        // processing events.
        preview.setPdfBytes(nullptr);
        QVERIFY(placeholderShown(preview));
        QVERIFY(preview.pageImages().empty());
    }

    // The first render of a pane, at the display's own ratio (this test also runs with
    // QT_SCALE_FACTOR=1.5).
    void firstRenderSizes_data() {
        QTest::addColumn<int>("paneWidth");
        QTest::addColumn<double>("pageWidth");
        QTest::addColumn<QSize>("pixels");
        // The expected bitmaps depend on the display, so the rows are chosen by its ratio. At 1.5,
        // a page 760 wide needs 1140 pixels and one 468 wide needs 702.
        const double ratio = qApp->devicePixelRatio();
        if (ratio == 1.0) {
            QTest::newRow("1000-pixel pane") << 1000 << 760.0 << QSize(760, 1075);
            QTest::newRow("500-pixel pane") << 500 << 468.0 << QSize(468, 662);
        } else if (ratio == 1.5) {
            QTest::newRow("1000-pixel pane") << 1000 << 760.0 << QSize(1140, 1613);
            QTest::newRow("500-pixel pane") << 500 << 468.0 << QSize(702, 993);
        }
    }
    void firstRenderSizes() {
        QFETCH(int, paneWidth);
        QFETCH(double, pageWidth);
        QFETCH(QSize, pixels);
        const QString forced = qEnvironmentVariable("QT_SCALE_FACTOR");
        // Makes sure a forced scale really took effect; otherwise the run would quietly repeat the
        // rows of another ratio.
        if (!forced.isEmpty())
            QCOMPARE(qApp->devicePixelRatio(), forced.toDouble());

        PdfPreview preview;
        // The bytes arrive before the pane is shown, so the first render has to wait for the real
        // width and must not use whatever size the widget had before.
        preview.setPdfBytes(pdfOf(1));
        QSignalSpy applied(&preview, &PdfPreview::pagesChanged);
        showAt(preview, paneWidth);
        QTRY_COMPARE(applied.count(), 1);
        QCOMPARE(preview.lastWidth(), pageWidth);
        QCOMPARE(preview.pageImages().front().size(), pixels);
        // The image carries the display's ratio, so its size in layout units is the page width
        // again: 702 pixels at 1.5 give 468.
        QCOMPARE(preview.pageImages().front().devicePixelRatio(), qApp->devicePixelRatio());
    }

    // On screen the bitmap lands pixel for pixel: no resampling, so the page stays sharp.
    void pagesAreDrawnUnscaled() {
        PdfPreview preview;
        preview.setPdfBytes(pdfOf(1));
        QSignalSpy applied(&preview, &PdfPreview::pagesChanged);
        showAt(preview, 500);
        QTRY_COMPARE(applied.count(), 1);

        auto* column = preview.findChild<PageColumn*>();
        QVERIFY(column);
        // Both images are brought to one format without alpha, so the pixel values can be compared
        // as plain numbers.
        const QImage page = preview.pageImages().front().convertToFormat(QImage::Format_RGB32);
        const QImage screen = column->grab().toImage().convertToFormat(QImage::Format_RGB32);
        const double ratio = screen.devicePixelRatio();
        QCOMPARE(ratio, page.devicePixelRatio());
        // pageBox is in layout units and the grabbed image in device pixels, so the corner is
        // scaled first. A left edge at 16 becomes 24 at ratio 1.5.
        const QPoint origin = (column->pageBox(0).topLeft() * ratio).toPoint();
        const int rows = std::min(page.height(), screen.height() - origin.y());
        // The comparison stops where the grabbed image ends; this keeps it from passing on a
        // handful of rows.
        QVERIFY(rows > page.height() / 2);
        for (int y = 0; y < rows; ++y) {
            for (int x = 0; x < page.width(); ++x) {
                if (screen.pixel(origin.x() + x, origin.y() + y) != page.pixel(x, y))
                    QFAIL(qPrintable(QStringLiteral("pixel %1,%2 differs").arg(x).arg(y)));
            }
        }
    }

    void smallWidthChangesStretch() {
        RecordingRenderer recording;
        PdfPreview preview(recording.renderer());
        recording.watch(preview);
        preview.setPdfBytes(pdfOf(1));
        showAt(preview, 500);
        QVERIFY(recording.settled());
        QCOMPARE(recording.widths, std::vector<double>{468});

        preview.resize(515, 700); // page width 483: 15 px more
        QVERIFY(recording.settled());
        QCOMPARE(recording.widths.size(), size_t(1));
        // pageWidth follows the layout, while lastWidth stays at the width the bitmap was drawn
        // for. The gap between them is how far the page is being stretched.
        QCOMPARE(preview.pageWidth(), 483.0);
        QCOMPARE(preview.lastWidth(), 468.0);

        // This step adds just 6 px to the previous one, but the distance is measured from the last
        // render, so small changes add up until they pass 20.
        preview.resize(521, 700); // page width 489: 21 px more than the last render
        QVERIFY(recording.settled());
        QCOMPARE(recording.widths, (std::vector<double>{468, 489}));
        // The new bitmap is drawn for 489 and not stretched from the one made for 468.
        QCOMPARE(preview.pageImages().front().width(), qRound(489 * renderScale(qApp->devicePixelRatio())));
    }

    void newBytesRenderAtTheLastWidth() {
        RecordingRenderer recording;
        PdfPreview preview(recording.renderer());
        recording.watch(preview);
        auto bytes = pdfOf(1);
        preview.setPdfBytes(bytes);
        showAt(preview, 500);
        // The page is now 478 wide, 10 more than was rendered, so it is stretched and no second
        // render begins.
        preview.resize(510, 700);
        QVERIFY(recording.settled());

        // Sameness is judged by the pointer, not by comparing contents.
        preview.setPdfBytes(bytes); // the same object: nothing to do
        QVERIFY(recording.settled());
        QCOMPARE(recording.widths, std::vector<double>{468});

        // Equal bytes in a new object are a new build.
        preview.setPdfBytes(std::make_shared<const QByteArray>(*bytes));
        QVERIFY(recording.settled());
        // The second render repeats 468 although the layout now gives 478, because new bytes keep
        // the last rendered width while the difference is within the limit.
        QCOMPARE(recording.widths, (std::vector<double>{468, 468}));
    }

    void hiddenPreviewDrawsWhenShownAgain() {
        RecordingRenderer recording;
        PdfPreview preview(recording.renderer());
        recording.watch(preview);
        preview.setPdfBytes(pdfOf(1));
        showAt(preview, 600);
        QVERIFY(recording.settled());
        QCOMPARE(recording.widths.size(), size_t(1));

        preview.hide();
        preview.setPdfBytes(pdfOf(2));
        preview.setPdfBytes(pdfOf(3));
        // Settled must hold with no new start: bytes set while the pane is hidden are kept without
        // asking for a render.
        QVERIFY(recording.settled());
        QCOMPARE(recording.widths.size(), size_t(1));

        preview.show();
        QVERIFY(recording.settled());
        // The two changes made while hidden cost one render, and it uses the later bytes; the
        // two-page document is never drawn.
        QCOMPARE(recording.widths.size(), size_t(2));
        QCOMPARE(preview.pageImages().size(), size_t(3));
    }

    void onlyTheNewestRenderIsShown_data() {
        QTest::addColumn<bool>("laterFinishesFirst");
        QTest::newRow("later render finishes first") << true;
        QTest::newRow("earlier render finishes first") << false;
    }
    void onlyTheNewestRenderIsShown() {
        QFETCH(bool, laterFinishesFirst);
        ControlledRenderer controlled;
        PdfPreview preview(controlled.renderer());
        showAt(preview, 600);
        preview.setPdfBytes(pdfOf(1));
        preview.setPdfBytes(pdfOf(3));
        QCOMPARE(controlled.pending.size(), size_t(2));
        // The check in the first request turns false as soon as the second one exists, before
        // either has finished, so a worker can give up early.
        QVERIFY(controlled.pending[0].request.stillNewest && !controlled.pending[0].request.stillNewest());
        QVERIFY(controlled.pending[1].request.stillNewest());

        // finish draws the full set whatever the check says, so here it is the view that must turn
        // down the overtaken pages. If the older render ends first, the pane stays empty; if it
        // ends last, its one page must not replace the three.
        controlled.finish(laterFinishesFirst ? 1 : 0);
        QCOMPARE(preview.pageImages().size(), laterFinishesFirst ? size_t(3) : size_t(0));
        controlled.finish(laterFinishesFirst ? 0 : 1);
        QCOMPARE(preview.pageImages().size(), size_t(3));
    }

    void overlappingBackgroundRendersEndOnTheLatest() {
        RecordingRenderer recording;
        PdfPreview preview(recording.renderer());
        recording.watch(preview);
        showAt(preview, 800);
        for (int pages = 1; pages <= 4; ++pages)
            preview.setPdfBytes(pdfOf(pages));
        // Overtaken renders have to report their end too, or the count of ends would never catch
        // up with the starts and this would time out.
        QVERIFY(recording.settled());
        QCOMPARE(preview.pageImages().size(), size_t(4));
    }

    // The worker thread marks the render finished just as the view hooks onto it; the render
    // reaches the view once, whichever of the two then runs what was hooked on.
    void renderFinishingWhileItIsHookedOnIsDeliveredOnce() {
        SplitFinishedRender render;
        PdfPreview preview([&render](const RenderRequest& request) {
            // The render is already marked finished when the view receives the future, but its
            // continuation has not run, which is the moment between the worker's two steps.
            render.markFinished(renderPages(request));
            return render.future();
        });
        int finished = 0;
        QObject::connect(&preview, &PdfPreview::renderFinished, &preview, [&finished] { ++finished; });
        showAt(preview, 600);
        preview.setPdfBytes(pdfOf(1));
        // Plays the worker's second step after the view has hooked on. Both sides have now had
        // their chance to deliver.
        render.runWhatWasHookedOn();
        QTRY_COMPARE(finished, 1);
        // One more pass gives a second delivery the chance to arrive; stopping at the first count
        // of 1 would miss it.
        QCoreApplication::processEvents();
        QCOMPARE(finished, 1);
        QCOMPARE(preview.pageImages().size(), size_t(1));
    }

    void renderEndingAfterTheViewIsGoneIsDropped() {
        ControlledRenderer controlled;
        {
            PdfPreview preview(controlled.renderer());
            showAt(preview, 600);
            preview.setPdfBytes(pdfOf(1));
        }
        QCOMPARE(controlled.pending.size(), size_t(1));
        // The view went away with its render open, while the promise lives on in the helper
        // declared outside the scope. The test passes if delivering the result now touches nothing
        // of the destroyed view.
        controlled.finish(0);
    }

    // A render that is cancelled or throws ends without pages: those on show stay, and its end is
    // still reported.
    void abortedRenderKeepsThePagesAndEnds_data() {
        QTest::addColumn<bool>("throws");
        QTest::newRow("cancelled") << false;
        QTest::newRow("threw") << true;
    }
    void abortedRenderKeepsThePagesAndEnds() {
        QFETCH(bool, throws);
        ControlledRenderer controlled;
        PdfPreview preview(controlled.renderer());
        QSignalSpy ended(&preview, &PdfPreview::renderFinished);
        showAt(preview, 600);
        preview.setPdfBytes(pdfOf(2));
        controlled.finish(0);
        QCOMPARE(preview.pageImages().size(), size_t(2));

        preview.setPdfBytes(pdfOf(3));
        // Works on the promise directly, because fail would add an empty result and here the
        // future must end with no result at all. The reference holds as long as no further render
        // is added to pending.
        QPromise<std::optional<RenderedPages>>& aborted = *controlled.pending.at(1).promise;
        if (throws)
            aborted.setException(std::make_exception_ptr(std::runtime_error("render failed")));
        else
            aborted.future().cancel();
        // Needed in both cases: cancelling or storing an exception does not by itself complete the
        // promise, and the view waits for its end.
        aborted.finish();
        // One end comes from the first render and one from the aborted one.
        QTRY_COMPARE(ended.count(), 2);
        QCOMPARE(preview.pageImages().size(), size_t(2));
    }

    void failedRenderKeepsThePreviousPages() {
        RecordingRenderer recording;
        PdfPreview preview(recording.renderer());
        recording.watch(preview);
        showAt(preview, 600);
        // A document of 61 pages ends its render without pages, which gives these tests a failure
        // from the real renderer. With nothing shown before it, the placeholder stays.
        preview.setPdfBytes(pdfOf(61));
        QVERIFY(recording.settled());
        QVERIFY(placeholderShown(preview));

        preview.setPdfBytes(pdfOf(2));
        QVERIFY(recording.settled());
        const QImage shown = preview.pageImages().front();

        preview.setPdfBytes(pdfOf(61));
        QVERIFY(recording.settled());
        // The third start shows that the long document did reach the renderer, so the old pages
        // survived a failed render and not a skipped one.
        QCOMPARE(recording.widths.size(), size_t(3));
        QCOMPARE(preview.pageImages().size(), size_t(2));
        QVERIFY(preview.pageImages().front().constBits() == shown.constBits());
        QVERIFY(!placeholderShown(preview));
    }

    void pagesAreCentredWithTheirAspect() {
        PdfPreview preview;
        preview.setPdfBytes(std::make_shared<const QByteArray>(fixtures::makePdf(2, QSizeF(842, 595))));
        QSignalSpy applied(&preview, &PdfPreview::pagesChanged);
        showAt(preview, 1000);
        QTRY_COMPARE(applied.count(), 1);
        // The aspect is height over width, so a landscape page gives about 0.707 and a portrait
        // one more than 1.
        QCOMPARE(preview.pageAspect(), 595.0 / 842.0);
        const auto* column = preview.findChild<PageColumn*>();
        const QRectF first = column->pageBox(0);
        const QRectF second = column->pageBox(1);
        QCOMPARE(first.width(), 760.0);
        QVERIFY(std::abs(first.height() - 760.0 * 595 / 842) < 1e-9);
        // Positions may be off by up to a pixel from rounding to the pixel grid, while the height
        // above is checked almost exactly.
        QVERIFY(std::abs(first.left() - (column->width() - 760.0) / 2) <= 1);
        QVERIFY(std::abs(first.top() - 16) < 1);
        QVERIFY(std::abs(second.top() - (first.top() + first.height() + 16)) <= 1);
        // The column must leave room for the top padding, each page with the gap after it, and the
        // bottom padding: 16 + 2 × (537.05 + 16) + 16 is about 1138.
        QVERIFY(column->minimumHeight() >= qRound(16 + 2 * (first.height() + 16) + 16));
    }

    // The scroll area takes the keyboard for the pages: it is named, and a ring shows while the
    // keyboard, not a click, has put the focus there.
    // The floating bar shows for a moment after a scroll, then goes; it lies over the pane's
    // right-hand padding, never over a page, at any pane width.
    void scrollBarShowsWhileScrollingOverThePadding_data() {
        QTest::addColumn<int>("width");
        QTest::newRow("narrow pane") << 360;
        QTest::newRow("pane at the page cap") << 792;
    }
    void scrollBarShowsWhileScrollingOverThePadding() {
        QFETCH(int, width);
        PdfPreview preview;
        preview.setPdfBytes(std::make_shared<const QByteArray>(fixtures::makePdf(3, QSizeF(595, 842))));
        QSignalSpy applied(&preview, &PdfPreview::pagesChanged);
        // The pointer stays above and to the left of the pane, on any screen size.
        QCursor::setPos(QPoint(0, 0));
        preview.move(50, 50);
        showAt(preview, width);
        QTRY_COMPARE(applied.count(), 1);
        QScrollBar* bar = nullptr;
        // The search goes through all descendants and so also finds the scroll area's own bars.
        // The floating bar is told apart by having the preview itself as its parent.
        for (QScrollBar* candidate : preview.findChildren<QScrollBar*>())
            if (candidate->parent() == &preview)
                bar = candidate;
        QVERIFY(bar);
        QVERIFY(!bar->isVisible());

        // The scroll area's inner bar is moved, not the floating one, which must follow it and
        // take over its value.
        preview.findChild<QScrollArea*>()->verticalScrollBar()->setValue(40);
        QVERIFY(bar->isVisible());
        QCOMPARE(bar->value(), 40);
        QVERIFY(bar->width() <= 8);
        const auto* column = preview.findChild<PageColumn*>();
        const QRectF page = column->pageBox(0);
        const double pageRight = column->mapTo(&preview, page.topRight().toPoint()).x();
        // At 360 the page is 328 wide and ends at 344; at 792 it is 760 wide and ends at 776. Both
        // leave the 16 in which the bar, at most 8 wide, has to fit.
        QCOMPARE(preview.width() - pageRight, 16.0);
        QVERIFY2(bar->geometry().left() > pageRight && bar->geometry().right() < preview.width(),
                 qPrintable(QStringLiteral("bar at %1, page ends at %2").arg(bar->x()).arg(pageRight)));
        QTRY_VERIFY_WITH_TIMEOUT(!bar->isVisible(), 3000);

        // The pointer over the pages brings it back.
        QTest::mouseMove(&preview, preview.rect().center());
        QTRY_VERIFY(bar->isVisible());
    }

    void scrollAreaIsNamedAndRingedUnderKeyboardFocus() {
        RecordingRenderer recording;
        PdfPreview preview(recording.renderer());
        recording.watch(preview);
        showAt(preview, 600);
        QSignalSpy applied(&preview, &PdfPreview::pagesChanged);
        preview.setPdfBytes(pdfOf(2));
        QTRY_COMPARE(applied.count(), 1);
        auto* area = preview.findChild<QScrollArea*>();
        QVERIFY(area);
        QCOMPARE(QAccessible::queryAccessibleInterface(area)->text(QAccessible::Name),
                 QStringLiteral("Preview"));
        QVERIFY(area->focusPolicy() & Qt::TabFocus);

        const QColor primary = ThemeManager::instance().scheme().primary;
        // Reads one pixel near the left edge at half height, where the ring runs and no page
        // reaches. The grab is in device pixels, so at a higher ratio the point lies further up
        // but still on that edge.
        const auto ringPixel = [&preview] {
            return preview.grab().toImage().pixelColor(1, preview.height() / 2);
        };
        preview.activateWindow();
        // Widgets receive the keyboard focus only in an active window, so the checks below depend
        // on this.
        QVERIFY(QTest::qWaitForWindowActive(&preview));
        QVERIFY(ringPixel() != primary);
        area->setFocus(Qt::TabFocusReason);
        QTRY_VERIFY(area->hasFocus());
        QCOMPARE(ringPixel(), primary);
        // Focus has to be dropped first. Setting it again on a widget that already has it sends no
        // focus event, and the mouse reason would go unseen.
        area->clearFocus();
        QVERIFY(ringPixel() != primary);
        area->setFocus(Qt::MouseFocusReason);
        QTRY_VERIFY(area->hasFocus());
        QVERIFY(ringPixel() != primary);
    }
};

// Supplies a main that creates the application object and runs the slots; the moc output is
// included after it because the Q_OBJECT class is defined in this source file.
QTEST_MAIN(TestPdfPreview)
#include "test_pdf_preview.moc"
