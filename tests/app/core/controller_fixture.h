#pragma once

#include "app/core/app_descriptor.h"
#include "app/core/workspace_controller.h"
#include "app/storage/document_store.h"

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>

#include <atomic>
#include <memory>

namespace ventrale {

// A controller on a store in a temporary folder, with a PDF builder that only names what it was
// given: "pdf:" + the title + ":" + a serial. A title starting with "slow" takes 300 ms, one starting
// with "fail" throws, and one holding "tall" then fails to lay out, naming as the field whatever
// follows "tall".
struct ControllerFixture {
    ControllerFixture();
    ~ControllerFixture();

    static std::atomic<int> builds;
    static std::atomic<int> fontLoads;

    QString path(const QString& document) const;
    QByteArray fileBytes(const QString& document) const;
    void putFile(const QString& document, const QByteArray& bytes) const;

    QTemporaryDir base;
    AppDescriptor descriptor;
    std::shared_ptr<DocumentStore> store;
    std::unique_ptr<WorkspaceController> controller;
};

} // namespace ventrale
