#include "app/pdf/writer/deflate.h"

#include <QThreadStorage>

#include <libdeflate.h>

#include <deque>
#include <mutex>
#include <new>
#include <stdexcept>

namespace ventrale::pdf {

namespace {

// libdeflate's fastest level: on our pages and font subsets it takes half the instructions of
// zlib's level 2 for streams a few percent smaller.
constexpr int level = 1;

// A compressor allocates its hash tables once; each thread keeps one for every stream it writes.
class Deflater {
public:
    Deflater()
        : m_compressor(libdeflate_alloc_compressor(level)) {
        if (!m_compressor)
            throw std::bad_alloc();
    }
    ~Deflater() { libdeflate_free_compressor(m_compressor); }
    Deflater(const Deflater&) = delete;
    Deflater& operator=(const Deflater&) = delete;

    QByteArray run(const QByteArray& data) {
        const size_t bound = libdeflate_zlib_compress_bound(m_compressor, size_t(data.size()));
        QByteArray out(qsizetype(bound), Qt::Uninitialized);
        const size_t written =
            libdeflate_zlib_compress(m_compressor, data.constData(), size_t(data.size()), out.data(), bound);
        if (written == 0)
            throw std::runtime_error("deflate failed");
        out.resize(qsizetype(written));
        return out;
    }

private:
    libdeflate_compressor* m_compressor;
};

} // namespace

QByteArray deflate(const QByteArray& data) {
    // Qt's thread storage, which deletes the thread's compressor when the thread ends: a
    // thread_local object is destroyed after its memory was freed in the mingw-w64 build.
    static QThreadStorage<Deflater*> deflaters;
    if (!deflaters.hasLocalData())
        deflaters.setLocalData(new Deflater);
    return deflaters.localData()->run(data);
}

QByteArray deflateRecent(const QByteArray& data) {
    static std::mutex mutex;
    static std::deque<std::pair<QByteArray, QByteArray>> recent;
    {
        std::lock_guard lock(mutex);
        for (const auto& [input, output] : recent) {
            if (input == data)
                return output;
        }
    }
    QByteArray out = deflate(data);
    std::lock_guard lock(mutex);
    recent.emplace_front(data, out);
    if (recent.size() > 48)
        recent.pop_back();
    return out;
}

} // namespace ventrale::pdf
