#include "host/windows/command_line_arguments.h"

#include <QTest>

#include <string>
#include <vector>

using namespace ventrale;

using Arguments = std::vector<std::string>;
Q_DECLARE_METATYPE(Arguments)

class TestCommandLineArguments : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void splitsAndConverts_data() {
        QTest::addColumn<std::wstring>("commandLine");
        QTest::addColumn<Arguments>("expected");
        QTest::newRow("program only") << std::wstring(L"ventrale.exe") << Arguments{};
        QTest::newRow("quoted program")
            << std::wstring(L"\"C:\\Program Files\\ventrale.exe\" a") << Arguments{"a"};
        QTest::newRow("plain") << std::wstring(L"ventrale.exe a b") << Arguments{"a", "b"};
        QTest::newRow("quotes join") << std::wstring(L"ventrale.exe \"a b\" c") << Arguments{"a b", "c"};
        QTest::newRow("empty quoted") << std::wstring(L"ventrale.exe \"\" c") << Arguments{"", "c"};
        QTest::newRow("escaped quote") << std::wstring(L"ventrale.exe a\\\"b") << Arguments{"a\"b"};
        QTest::newRow("backslashes before quote")
            << std::wstring(L"ventrale.exe \"C:\\dir\\\\\" x") << Arguments{"C:\\dir\\", "x"};
        QTest::newRow("accents and euro") << std::wstring(L"ventrale.exe \u00e9t\u00e9 \u20ac")
                                          << Arguments{"\xc3\xa9t\xc3\xa9", "\xe2\x82\xac"};
        QTest::newRow("surrogate pair")
            << std::wstring(L"ventrale.exe \xd83d\xde00") << Arguments{"\xf0\x9f\x98\x80"};
        QTest::newRow("lone surrogate") << std::wstring(L"ventrale.exe a\xd800z ok") << Arguments{"", "ok"};
    }
    void splitsAndConverts() {
        QFETCH(std::wstring, commandLine);
        QFETCH(Arguments, expected);
        QCOMPARE(utf8Arguments(commandLine.c_str()), expected);
    }

    void readsAtMost32767UnitsOfAnArgument() {
        const std::wstring commandLine = L"ventrale.exe " + std::wstring(40000, L'x') + L" tail";
        const Arguments arguments = utf8Arguments(commandLine.c_str());
        QCOMPARE(arguments.size(), size_t(2));
        QCOMPARE(arguments[0], std::string(32767, 'x'));
        QCOMPARE(arguments[1], std::string("tail"));
    }
};

QTEST_GUILESS_MAIN(TestCommandLineArguments)
#include "test_command_line_arguments.moc"
