// Writes crash texts to one document of a store, one after another, until it is killed; a write
// that fails ends it with 3.
// Usage: store_write_loop <base folder> <first index>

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
        try {
            store.write(QStringLiteral("draft"), ventrale::crashText(index)).waitForFinished();
        } catch (const ventrale::DocumentStoreError&) {
            return 3;
        }
        std::printf("%d\n", index);
        std::fflush(stdout);
    }
}
