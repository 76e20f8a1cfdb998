// Opens saved entries and starts new proposals, one after another at random moments, until it is
// killed. Usage: proposal_switcher <base folder> <seed>

#include "app/core/app_descriptor.h"
#include "app/core/workspace_controller.h"
#include "app/storage/document_store.h"

#include <QCoreApplication>
#include <QRandomGenerator>
#include <QTimer>

#include <cstdlib>
#include <memory>

using namespace ventrale;
using namespace std::chrono_literals;

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    if (argc != 3)
        return 2;
    AppDescriptor descriptor = appDescriptor();
    descriptor.buildPdf = [](const Proposal&, const ProposalFonts&, const PdfBuildOptions&) {
        return QByteArray("pdf");
    };
    WorkspaceController controller(
        descriptor,
        std::make_shared<DocumentStore>(QStringLiteral("ventrale"), QString::fromLocal8Bit(argv[1])));
    controller.setFontLoader([] { return std::make_shared<const ProposalFonts>(); });
    // The autosave comes soon, so that kills land before, during and after it.
    controller.setDelays(15ms, 1h);

    QRandomGenerator random(quint32(std::strtoul(argv[2], nullptr, 10)));
    QTimer step;
    step.setSingleShot(true);
    QObject::connect(&step, &QTimer::timeout, [&] {
        const auto& saved = controller.history();
        if (!saved.empty() && random.bounded(2) == 0)
            controller.openSaved(saved.at(random.bounded(int(saved.size()))));
        else
            controller.newProposal();
        step.start(int(random.bounded(40)));
    });
    controller.loadSavedState().then(&controller, [&] { step.start(0); });
    return app.exec();
}
