#include <QProcess>
#include <QTest>

#include <string>

#include <windows.h>

namespace {

const QString probe = QStringLiteral(VENTRALE_BIN_DIR "/console_probe.exe");

// The probe's exit code: it has a console, and its standard output and error write to it.
constexpr DWORD hasConsole = 1;
constexpr DWORD outputOnConsole = 2;
constexpr DWORD errorOnConsole = 4;

// Starts the probe the way a command prompt or the shell starts a GUI program: without standard
// handles of the parent's and without a console of its own.
DWORD runProbeInheritingNothing() {
    std::wstring commandLine = L"\"" + probe.toStdWString() + L"\"";
    STARTUPINFOW startup{};
    startup.cb = sizeof(startup);
    PROCESS_INFORMATION process{};
    if (!CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                        &process))
        return DWORD(-1);
    DWORD exitCode = DWORD(-1);
    if (WaitForSingleObject(process.hProcess, 30000) == WAIT_OBJECT_0)
        GetExitCodeProcess(process.hProcess, &exitCode);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    return exitCode;
}

} // namespace

class TestConsole : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Output redirected to a pipe or a file goes there, not to the console.
    void redirectedOutputStaysWhereItGoes() {
        QProcess process;
        process.start(probe, {});
        QVERIFY(process.waitForFinished(30000));
        QCOMPARE(process.readAllStandardOutput(), QByteArray("probe: standard output\r\n"));
        QCOMPARE(process.readAllStandardError(), QByteArray("probe: standard error\r\n"));
    }

    // A console made by AllocConsole under wine takes no writes (not even this program's own), so
    // there only the attaching is checked.
    void startedFromAConsoleAttachesToIt() {
        FreeConsole();
        QVERIFY(AllocConsole());
        DWORD written = 0;
        const bool consoleTakesWrites =
            WriteConsoleW(GetStdHandle(STD_OUTPUT_HANDLE), L"\r", 1, &written, nullptr) && written == 1;
        const DWORD found = runProbeInheritingNothing();
        QCOMPARE(found & hasConsole, hasConsole);
        if (consoleTakesWrites)
            QCOMPARE(found, hasConsole | outputOnConsole | errorOnConsole);
    }

    // Without a debugger, a program started from outside a console opens none.
    void startedWithoutAConsoleOpensNone() {
        if (IsDebuggerPresent())
            QSKIP("a debugger is attached: the probe would open a console of its own");
        FreeConsole();
        QCOMPARE(runProbeInheritingNothing(), DWORD(0));
    }
};

QTEST_GUILESS_MAIN(TestConsole)
#include "test_console.moc"
