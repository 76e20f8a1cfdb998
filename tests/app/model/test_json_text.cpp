
#include "app/model/json_text.h"
#include "app/model/proposal.h"

#include <QTest>
#include <QThread>

#include <cmath>
#include <limits>

using namespace ventrale;

namespace {

constexpr double infinity = std::numeric_limits<double>::infinity();

// The stack a thread gets by default on Windows.
constexpr uint smallStack = 1024 * 1024;

QByteArray nested(int depth, const QByteArray& inner = {}) {
    return QByteArray(depth, '[') + inner + QByteArray(depth, ']');
}

std::optional<Json> read(const QByteArray& text) {
    return readJson(std::string_view(text.constData(), size_t(text.size())));
}

// Runs work on a thread with a 1 MiB stack; a recursion as deep as the input would crash it.
void onSmallStack(const std::function<void()>& work) {
    std::unique_ptr<QThread> thread(QThread::create(work));
    thread->setStackSize(smallStack);
    thread->start();
    thread->wait();
}

} // namespace

class TestJsonText : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void readsJsonAndRefusesWhatIsNot_data() {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<QByteArray>("compact"); // empty: not JSON
        QTest::newRow("object") << QByteArray(R"( {"a" : [1, 2.5, "x", true, null]} )")
                                << QByteArray(R"({"a":[1,2.5,"x",true,null]})");
        QTest::newRow("keys keep their order")
            << QByteArray(R"({"b":1,"a":2})") << QByteArray(R"({"b":1,"a":2})");
        QTest::newRow("512 levels") << nested(512) << nested(512);
        QTest::newRow("513 levels") << nested(513) << QByteArray();
        QTest::newRow("513 levels of objects")
            << QByteArray("{\"a\":").repeated(513) + "0" + QByteArray(513, '}') << QByteArray();
        QTest::newRow("60,000 levels") << nested(60'000) << QByteArray();
        QTest::newRow("brackets inside a string") << "[\"" + QByteArray(1000, '[') + "\"]"
                                                  << "[\"" + QByteArray(1000, '[') + "\"]";
        QTest::newRow("empty") << QByteArray() << QByteArray();
        QTest::newRow("cut off") << QByteArray(R"({"a":[1)") << QByteArray();
        QTest::newRow("trailing comma") << QByteArray("[1,]") << QByteArray();
        QTest::newRow("text after the value") << QByteArray("{} x") << QByteArray();
        QTest::newRow("leading zero") << QByteArray("[01]") << QByteArray();
        QTest::newRow("invalid utf-8") << QByteArray("[\"\xff\"]") << QByteArray();
        // Overflowing numbers are replaced only where they are whole JSON numbers.
        QTest::newRow("overflow with a second exponent") << QByteArray("[1e309e5]") << QByteArray();
        QTest::newRow("overflow with a trailing point") << QByteArray("[1e309.]") << QByteArray();
        QTest::newRow("overflow after a word") << QByteArray("[true1e309]") << QByteArray();
        QTest::newRow("overflow cut off") << QByteArray("[1e309") << QByteArray();
        QTest::newRow("overflow with a plus sign") << QByteArray("[+1e309]") << QByteArray();
        // Infinities have no JSON text; the compact text writes them as null.
        QTest::newRow("overflow inside strings stays text")
            << QByteArray("[\"\\\"1e309\",\"\\\\\",1e309,\"1e309\"]")
            << QByteArray("[\"\\\"1e309\",\"\\\\\",null,\"1e309\"]");
        QTest::newRow("underflow reads as zero") << QByteArray("[1e-400]") << QByteArray("[0.0]");
    }
    void readsJsonAndRefusesWhatIsNot() {
        QFETCH(QByteArray, text);
        QFETCH(QByteArray, compact);
        const std::optional<Json> value = read(text);
        QCOMPARE(value.has_value(), !compact.isEmpty());
        if (value)
            QCOMPARE(QByteArray::fromStdString(compactJsonText(*value)), compact);
    }

    void numbersBeyondADoubleReadAsInfinities_data() {
        QTest::addColumn<QByteArray>("number");
        QTest::addColumn<double>("value");
        QTest::newRow("1e309") << QByteArray("1e309") << infinity;
        QTest::newRow("-1e400") << QByteArray("-1e400") << -infinity;
        QTest::newRow("400-digit integer") << QByteArray(400, '9') << infinity;
        QTest::newRow("negative 400-digit integer") << "-1" + QByteArray(399, '0') << -infinity;
        QTest::newRow("fraction and exponent") << QByteArray("17.5E+308") << infinity;
        QTest::newRow("largest double") << QByteArray("1.7976931348623157e308") << 1.7976931348623157e308;
    }
    void numbersBeyondADoubleReadAsInfinities() {
        QFETCH(QByteArray, number);
        QFETCH(double, value);
        // Around other numbers, so that each lands in its own place.
        const std::optional<Json> parsed = read("[1," + number + ",{\"a\":" + number + "},2.5]");
        QVERIFY(parsed.has_value());
        QCOMPARE(parsed->at(0).get<int>(), 1);
        QVERIFY(parsed->at(1).is_number_float());
        QCOMPARE(parsed->at(1).get<double>(), value);
        QCOMPARE(parsed->at(2).at("a").get<double>(), value);
        QCOMPARE(parsed->at(3).get<double>(), 2.5);
    }

    // A hand-edited value beyond a double spoils only itself: it reads as the reading rule reads
    // an infinity.
    void proposalWithOverflowingValuesIsRead() {
        const std::optional<Json> value = read(
            "{\"proposalTitle\":\"Kept\",\"proposalNumber\":1e309,\"taxRate\":1e309,\"discountRate\":-1e400,"
            "\"deliverables\":[{\"title\":-1e309,\"detail\":[1e309]}],"
            "\"pricing\":[{\"description\":1e309,\"qty\":1e400,\"rate\":" +
            QByteArray(400, '9') + "},{\"qty\":2,\"rate\":3}]}");
        QVERIFY(value.has_value());
        const Proposal proposal = fromJson(*value);
        QCOMPARE(proposal.proposalTitle, QStringLiteral("Kept"));
        QCOMPARE(proposal.proposalNumber, QStringLiteral("PROP-0001"));
        QCOMPARE(proposal.taxRate, 0.0);
        QCOMPARE(proposal.discountRate, 0.0);
        QCOMPARE(proposal.deliverables.at(0).title, QStringLiteral("-Infinity"));
        QCOMPARE(proposal.deliverables.at(0).detail, QStringLiteral("[null]"));
        QCOMPARE(proposal.pricing.at(0).description, QStringLiteral("Infinity"));
        QCOMPARE(proposal.pricing.at(0).qty, 0.0);
        QCOMPARE(proposal.pricing.at(0).rate, 0.0);
        QCOMPARE(proposal.pricing.at(1).qty, 2.0);
        QCOMPARE(proposal.pricing.at(1).rate, 3.0);
    }

    void deepValuesAreSafeOnASmallStack() {
        bool deepRefused = false;
        QString deepestTitle;
        QString hugeDepthText;
        onSmallStack([&] {
            const QByteArray deep = "{\"deliverables\":[{\"title\":" + nested(60'000) + "}]}";
            deepRefused = !read(deep).has_value();

            // The deepest a document may be, with the value read as text.
            const std::optional<Json> deepest = read("{\"deliverables\":[{\"title\":" + nested(509) + "}]}");
            if (deepest)
                deepestTitle = fromJson(*deepest).deliverables.at(0).title;

            // A value built in memory may be deeper than any document read.
            Json value = Json::array();
            Json* innermost = &value;
            for (int i = 1; i < 100'000; ++i)
                innermost = &innermost->emplace_back(Json::array());
            hugeDepthText = valueText(value);
        });
        QVERIFY(deepRefused);
        QCOMPARE(deepestTitle, QString::fromLatin1(nested(509)));
        QCOMPARE(hugeDepthText, QString::fromLatin1(nested(100'000)));
    }

    void compactTextIsTheDumpedText() {
        const Json value = Json::parse(
            "{\"a\\\"b\":[{},[],{\"x\":[1,-2,3.25,1e300,\"\u00e9\\n\\u0001\",false]}],\"c\":null}");
        QCOMPARE(compactJsonText(value), value.dump());
    }

    void stringTextIsTheDumpedText_data() {
        QTest::addColumn<QByteArray>("utf8");
        QTest::newRow("plain") << QByteArray("Website redesign & implementation");
        QTest::newRow("escaped") << QByteArray("a\"b\\c\bd\fe\nf\rg\th\x01i\x1f\x7fj/");
        QTest::newRow("non-ASCII") << QByteArray("\xc3\xa9 \xe2\x82\xac \xf0\x9f\x98\x80 \xef\xbf\xbd");
        QTest::newRow("cut off") << QByteArray("ab\xe2\x82");
        QTest::newRow("overlong") << QByteArray("a\xc0\xaf b\xe0\x80\xaf");
        QTest::newRow("surrogate") << QByteArray("a\xed\xa0\x80 b");
        QTest::newRow("past U+10FFFF") << QByteArray("a\xf4\x90\x80\x80 b");
        QTest::newRow("stray continuation") << QByteArray("a\x80 b\xbf");
        QTest::newRow("empty") << QByteArray();
    }

    void stringTextIsTheDumpedText() {
        QFETCH(QByteArray, utf8);
        const std::string value = utf8.toStdString();
        // Appended after what the text already holds.
        std::string text = "[";
        appendJsonString(text, value);
        std::string expected = "[";
        expected += Json(value).dump(-1, ' ', false, Json::error_handler_t::replace);
        QCOMPARE(text, expected);
    }

    // The stored form of a proposal is written without making its JSON value first: it must stay
    // what dumping the value writes.
    void proposalTextIsTheDumpedValue_data() {
        QTest::addColumn<int>("kind");
        QTest::newRow("defaults") << 0;
        QTest::newRow("odd texts") << 1;
        QTest::newRow("odd numbers") << 2;
        QTest::newRow("no rows") << 3;
    }

    void proposalTextIsTheDumpedValue() {
        QFETCH(int, kind);
        Proposal proposal = fromJson(Json::object());
        const QString odd = QStringLiteral("\"quoted\" \\ back\tslash\n\u00e9\u20ac") + QChar(0xD83D) +
                            QChar(0xDE00) + QChar(0xD800) + QStringLiteral("x") + QChar(0x1) + QChar(0x7f);
        if (kind == 1) {
            proposal.executiveSummary = odd;
            proposal.businessName = QString(QChar(0xDC00));
            proposal.deliverables = {{odd, odd}, {{}, QStringLiteral("second")}};
            proposal.pricing = {{odd, 1, 2}};
        } else if (kind == 2) {
            proposal.taxRate = 0.1;
            proposal.discountRate = 1e21;
            proposal.pricing = {{QStringLiteral("a"), -0.0, 1.0 / 3},
                                {QStringLiteral("b"), std::nan(""), infinity},
                                {QStringLiteral("c"), 5e-324, 123456789.125}};
        } else if (kind == 3) {
            proposal.deliverables.clear();
            proposal.pricing.clear();
        }
        QCOMPARE(toJsonText(proposal), QByteArray::fromStdString(toJson(proposal).dump(
                                           -1, ' ', false, Json::error_handler_t::replace)));
    }
};

QTEST_GUILESS_MAIN(TestJsonText)

#include "test_json_text.moc"
