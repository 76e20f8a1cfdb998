#include "app/base/translate.h"
#include "app/core/app_descriptor.h"
#include "app/core/workspace_controller.h"
#include "app/l10n/settings_store.h"
#include "app/l10n/translator.h"
#include "app/model/proposal.h"
#include "app/storage/document_store.h"
#include "app/theme/interface_fonts.h"
#include "app/theme/style.h"
#include "app/update/url_opener.h"
#include "host/desktop_url_opener.h"
#include "host/main_window.h"
#include "host/single_instance.h"

#include <QApplication>
#include <QMessageBox>

#include <cstdlib>
#include <memory>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

#ifdef Q_OS_WIN
#include "host/windows/console.h"
#include "host/windows/title_bar_theme.h"
#endif

namespace {

QtMessageHandler defaultHandler = nullptr;

// Qt gives up with a fatal message when it cannot start (no display, no platform plug-in); a failed
// start ends with exit code 1 instead of an abort.
void exitOnFatalStart(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    if (defaultHandler)
        defaultHandler(type, context, message);
    if (type == QtFatalMsg)
        std::_Exit(1);
}

// The C library gives every thread that allocates a heap of its own, up to eight per core, and
// each keeps what it has freed. Builds and renders run on changing pool threads: one heap for
// the interface and one shared by the workers keep the window's memory from growing with every
// edit. Must be set before the first thread starts.
void limitAllocatorHeaps() {
#if defined(__GLIBC__)
    mallopt(M_ARENA_MAX, 2);
#endif
}

// Whether this start goes on to its window. A lock made on another computer (a store folder that
// roams or is shared) may belong to a program still running there: the user decides.
bool startsAsTheOnlyOne(ventrale::SingleInstance& instance) {
    using namespace ventrale;
    SingleInstance::Start start = instance.start();
    if (start == SingleInstance::Start::OtherComputer) {
        QMessageBox question(QMessageBox::Question, QStringLiteral("Ventrale"),
                             translate(QStringLiteral("Ventrale may be open on {host}. Open it here anyway?"),
                                       {{QStringLiteral("host"), instance.lockHost()}}),
                             QMessageBox::Yes | QMessageBox::No);
        question.setTextFormat(Qt::PlainText); // the name comes from a file
        question.setDefaultButton(QMessageBox::No);
        if (question.exec() != QMessageBox::Yes)
            return false;
        start = instance.takeOver();
    }
    if (start == SingleInstance::Start::Unreachable)
        QMessageBox::information(nullptr, QStringLiteral("Ventrale"),
                                 translate(QStringLiteral("Ventrale is already open.")));
    return start == SingleInstance::Start::First;
}

// Whether the proposal on show has text that Public Sans cannot draw: its fields (the logo is no
// text), and the texts of its document language where that is neither English nor the interface's.
bool showsOtherScripts(const ventrale::WorkspaceController& controller) {
    using namespace ventrale;
    Proposal shown = controller.proposal();
    shown.logo.clear();
    const QString language = shown.documentLanguage;
    return (language != QLatin1String("en") && language != Translator::instance().currentLanguage()) ||
           !interfaceFaceCovers(QString::fromUtf8(toJsonText(shown)));
}

int run(QApplication& app) {
    using namespace ventrale;
    installApplicationStyle(app, FallbackFaces::ByCaller);
    // The stored or the system's language is in force before anything is shown.
    initLanguage(std::make_unique<QSettingsStore>());
    // Loading the faces of the other scripts takes longer than building the window: they wait until
    // the first frame is on screen, unless the interface's own texts need them in it.
    const Translator& translator = Translator::instance();
    if (!interfaceFaceCovers(translator.translations().join(u' ')))
        registerFallbackFaces();

    // One program per store: a second one would overwrite what the first one saves. A later start
    // brings the running window to the front and ends.
    SingleInstance instance(DocumentStore(appDescriptor().productId).folder());
    if (!startsAsTheOnlyOne(instance))
        return 0;

    // The controller lives until the process ends; the saved state loads while the first frames
    // show the fresh default proposal.
    auto controller = std::make_unique<WorkspaceController>(appDescriptor());
    // A state loaded before the first frame may bring text of any script: the faces are there
    // before the screens, connected after this, lay it out.
    const QMetaObject::Connection beforeFirstFrame =
        QObject::connect(controller.get(), &WorkspaceController::changed, [&shown = *controller] {
            if (!shown.loading() && showsOtherScripts(shown))
                registerFallbackFaces();
        });
    // The documents follow the interface's language where their Han text does not say which it is.
    controller->setInterfaceLanguage(translator.currentLanguage());
    QObject::connect(&translator, &Translator::currentLanguageChanged, controller.get(),
                     &WorkspaceController::setInterfaceLanguage);
    installUrlOpener(std::make_unique<DesktopUrlOpener>());
    controller->loadSavedState();

    MainWindow window(*controller);
    QObject::connect(&instance, &SingleInstance::activationRequested, &window, &MainWindow::bringToFront);
#ifdef Q_OS_WIN
    // The title bar is light or dark as the user's apps are from the first frame on, and follows
    // when the setting changes. Qt's Windows plug-in already runs the thread in a single-threaded
    // COM apartment (OleInitialize) and, per monitor aware (v2), scales the frame with the DPI.
    const HWND windowHandle = reinterpret_cast<HWND>(window.winId());
    applyTitleBarTheme(windowHandle);
    TitleBarThemeFilter titleBarTheme(windowHandle);
    app.installNativeEventFilter(&titleBarTheme);
#endif
    QObject::connect(&window, &MainWindow::firstFrameShown, [beforeFirstFrame] {
        QObject::disconnect(beforeFirstFrame);
        registerFallbackFaces();
    });
    window.show();
    // The application's title goes to the platform as its description. Qt appends a display name
    // to the captions of windows made after it is set, so it is set once the main window exists:
    // that caption stays "Ventrale".
    QApplication::setApplicationDisplayName(translate(QStringLiteral("Ventrale – korvani")));
    qInstallMessageHandler(defaultHandler);
    return app.exec();
}

} // namespace

int main(int argc, char* argv[]) {
#ifdef Q_OS_WIN
    ventrale::attachToConsole();
#endif
    limitAllocatorHeaps();
    defaultHandler = qInstallMessageHandler(exitOnFatalStart);
    QApplication app(argc, argv);
    QApplication::setOrganizationName(QStringLiteral("korvani"));
    QApplication::setApplicationName(QStringLiteral("Ventrale"));
    QApplication::setApplicationVersion(QStringLiteral(VENTRALE_VERSION));
    // Ties the windows to the installed desktop entry (the Wayland app id, the menu's icon).
    QGuiApplication::setDesktopFileName(QStringLiteral("com.korvani.Ventrale"));
    try {
        return run(app);
    } catch (...) {
        // A window that cannot be built ends the process quietly with 1.
        return 1;
    }
}
