#include "app/pdf/writer/deflate.h"

#include <QThreadStorage>

#include <zlib.h>

#include <deque>
#include <mutex>
#include <stdexcept>

namespace ventrale::pdf {

namespace {

constexpr int level = 2;

// Setting up a zlib stream allocates and touches a few hundred kilobytes; each thread keeps one and
// resets it between streams instead.
class Deflater {
public:
    Deflater() {
        if (deflateInit(&m_stream, level) != Z_OK)
            throw std::runtime_error("deflate failed");
    }
    ~Deflater() { deflateEnd(&m_stream); }
    Deflater(const Deflater&) = delete;
    Deflater& operator=(const Deflater&) = delete;

    QByteArray run(const QByteArray& data) {
        deflateReset(&m_stream);
        QByteArray out(qsizetype(deflateBound(&m_stream, uLong(data.size()))), Qt::Uninitialized);
        m_stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.constData()));
        m_stream.avail_in = uInt(data.size());
        m_stream.next_out = reinterpret_cast<Bytef*>(out.data());
        m_stream.avail_out = uInt(out.size());
        if (::deflate(&m_stream, Z_FINISH) != Z_STREAM_END)
            throw std::runtime_error("deflate failed");
        out.resize(qsizetype(m_stream.total_out));
        return out;
    }

private:
    z_stream m_stream{};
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
