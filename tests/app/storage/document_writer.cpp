// Writes crash texts to one document of a store, one after another, until it is killed.
// Usage: document_writer <base folder> <first index>

#include "app/storage/document_store.h"
#include "crash_texts.h"

#include <QString>

#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv) {
    if (argc != 3)
        return 2;
    ventrale::DocumentStore store(QStringLiteral("ventrale"), QString::fromLocal8Bit(argv[1]));
    for (int index = std::atoi(argv[2]);; ++index) {
        store.write(QStringLiteral("draft"), ventrale::crashText(index)).waitForFinished();
        std::printf("%d\n", index);
        std::fflush(stdout);
    }
}
