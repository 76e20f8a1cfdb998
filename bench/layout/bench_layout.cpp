// The engine alone: a one-page and a ten-page document rebuilt with a small edit between builds,
// as the preview does while someone types, and the first build of the process.
#include "app/pdf/layout/document.h"
#include "app/pdf/paint/write_document.h"

#include <QFile>

#include <benchmark/benchmark.h>

using namespace ventrale::layout;

namespace {

QByteArray readFont(const QString& name) {
    QFile file(QStringLiteral(":/packages/korvani_core/fonts/") + name);
    file.open(QIODevice::ReadOnly);
    return file.readAll();
}

struct Faces {
    FaceHandle regular = FontFace::fromBytes(readFont(QStringLiteral("PublicSans-Regular.ttf")));
    FaceHandle semiBold = FontFace::fromBytes(readFont(QStringLiteral("PublicSans-SemiBold.ttf")));
    FaceHandle bold = FontFace::fromBytes(readFont(QStringLiteral("PublicSans-Bold.ttf")));
    FaceHandle extraBold = FontFace::fromBytes(readFont(QStringLiteral("PublicSans-ExtraBold.ttf")));
};

const Faces& faces() {
    static const Faces f;
    return f;
}

TextStyle style(const FaceHandle& face, double size, double lineHeight = 1.4) {
    TextStyle s;
    s.face = face;
    s.size = size;
    s.lineHeight = lineHeight;
    s.color = Color(0x5F, 0x6D, 0x80);
    return s;
}

Block text(const QString& t, const TextStyle& s) {
    return Block{ParagraphBlock{{TextRun{t, s}}}};
}

const QString prose = QStringLiteral(
    "We will rebuild the marketing site on a modern stack, with a fresh visual language, faster pages and an "
    "editing workflow your team will enjoy. Every page is measured against clear goals: sign-ups, time on "
    "page "
    "and the share of visitors who reach the pricing table. ");

// sections text sections of about 450 characters, cards deliverables and rows pricing lines; edit
// changes one word, as typing does.
Document document(int sections, int cards, int rows, int edit) {
    const Faces& f = faces();
    Document doc;
    doc.info = {QStringLiteral("Website redesign"), QStringLiteral("Studio Nord"),
                QStringLiteral("korvani Ventrale"), QStringLiteral("korvani"),
                QStringLiteral("D:20250301120000Z")};
    RowBlock masthead;
    masthead.children = {Block::flex(text(QStringLiteral("Studio Nord"), style(f.bold, 15))),
                         text(QStringLiteral("PROPOSAL"), style(f.extraBold, 8.5))};
    doc.flow.content.push_back(Block{masthead});
    for (int i = 0; i < sections; ++i) {
        BoxBlock header;
        header.padding = {0, 20, 0, 9};
        header.border.top = Color(0xED, 0xF1, 0xF5);
        RowBlock row;
        row.cross = CrossAlign::Centre;
        BoxBlock badge;
        badge.width = 25;
        badge.height = 25;
        badge.radius = 7;
        badge.fill = Color(0xEE, 0xFA, 0xFF);
        badge.centreContent = true;
        badge.content = {
            text(QStringLiteral("%1").arg(i + 1, 2, 10, QLatin1Char('0')), style(f.extraBold, 7))};
        row.children = {Block{badge}, Block{GapBlock{14, 0}},
                        Block::flex(text(QStringLiteral("Section %1").arg(i + 1), style(f.bold, 12.5)))};
        header.content = {Block{row}};
        doc.flow.content.push_back(Block{header});
        BoxBlock body;
        body.padding.left = 39;
        const QString words =
            QString(prose + prose) + (i == 0 ? QStringLiteral("draft%1").arg(edit) : QString());
        body.content = {text(words, style(f.regular, 8.5, 1.72))};
        doc.flow.content.push_back(Block{body});
        doc.flow.content.push_back(Block{GapBlock{0, 18}});
    }
    for (int i = 0; i < cards; ++i) {
        BoxBlock card;
        card.margin = {39, 0, 0, 8};
        card.padding = {12, 10, 12, 10};
        card.fill = Color(0xFB, 0xFC, 0xFE);
        card.border = Borders::all(Color(0xE5, 0xEF, 0xF2));
        card.radius = 8;
        ColumnBlock column;
        column.children = {text(QStringLiteral("Deliverable %1").arg(i + 1), style(f.bold, 8.5)),
                           text(prose + prose.left(200), style(f.regular, 7.8, 1.6))};
        RowBlock row;
        row.children = {text(QStringLiteral("%1").arg(i + 1, 2, 10, QLatin1Char('0')), style(f.extraBold, 7)),
                        Block{GapBlock{6, 0}}, Block::flex(Block{column})};
        card.content = {Block{row}};
        doc.flow.content.push_back(Block{card});
    }
    TableBlock table;
    table.columns = {TableColumn{39}, TableColumn{}, TableColumn{46}, TableColumn{82}, TableColumn{90}};
    auto cell = [&](const QString& t, TextAlign align, const FaceHandle& face) {
        BoxBlock box;
        box.padding = {7, 9, 7, 9};
        box.border.bottom = Color(0xED, 0xF1, 0xF5);
        box.content = {Block{ParagraphBlock{{TextRun{t, style(face, 7.8)}}, align}}};
        return box;
    };
    table.header = TableRow{{BoxBlock{}, cell(QStringLiteral("DESCRIPTION"), TextAlign::Left, f.extraBold),
                             cell(QStringLiteral("QTY"), TextAlign::Centre, f.extraBold),
                             cell(QStringLiteral("RATE"), TextAlign::Right, f.extraBold),
                             cell(QStringLiteral("AMOUNT"), TextAlign::Right, f.extraBold)}};
    for (int i = 0; i < rows; ++i) {
        table.rows.push_back(TableRow{
            {BoxBlock{},
             cell(QStringLiteral("Design and build, phase %1").arg(i + 1), TextAlign::Left, f.regular),
             cell(QStringLiteral("2"), TextAlign::Centre, f.regular),
             cell(QStringLiteral("$1,500.00"), TextAlign::Right, f.regular),
             cell(QStringLiteral("$3,000.00"), TextAlign::Right, f.regular)}});
    }
    doc.flow.content.push_back(Block{table});
    doc.flow.footer = [&f](int page, int count) {
        BoxBlock box;
        box.padding.top = 9;
        box.border.top = Color(0xED, 0xF1, 0xF5);
        RowBlock row;
        row.cross = CrossAlign::Centre;
        row.children = {Block::flex(text(QStringLiteral("Studio Nord"), style(f.regular, 6.8))),
                        text(QStringLiteral("PROP-0001   ·   Page %1 of %2").arg(page).arg(count),
                             style(f.regular, 6.8))};
        box.content = {Block{row}};
        return Blocks{Block{box}};
    };
    return doc;
}

void coldFirstBuild(benchmark::State& state) {
    for (auto _ : state)
        benchmark::DoNotOptimize(ventrale::paint::writeDocument(document(6, 3, 4, 0)));
}

template <int sections, int cards, int rows> void repeatedBuild(benchmark::State& state) {
    int edit = 0;
    ventrale::paint::writeDocument(document(sections, cards, rows, edit));
    for (auto _ : state) {
        state.PauseTiming();
        const Document doc = document(sections, cards, rows, ++edit % 2);
        state.ResumeTiming();
        benchmark::DoNotOptimize(ventrale::paint::writeDocument(doc));
    }
}

} // namespace

// Must run first: it is the only build that finds the caches empty.
BENCHMARK(coldFirstBuild)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(repeatedBuild<6, 3, 4>)->Name("onePage")->Unit(benchmark::kMillisecond);
BENCHMARK(repeatedBuild<8, 30, 40>)->Name("tenPages")->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
