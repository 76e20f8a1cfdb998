#include "app/pdf/writer/deflate.h"

#include <QThreadStorage>

#include <zlib.h>

#include <array>
#include <deque>
#include <memory>
#include <mutex>
#include <stdexcept>

namespace ventrale::pdf {

namespace {

constexpr int level = 2;

// zlib's smallest and largest window, as powers of two.
constexpr int smallestWindow = 9;
constexpr int largestWindow = 15;
// The bytes zlib keeps ahead of a match: a window this much larger than the input reaches all of it.
constexpr qsizetype lookahead = 262;

// The smallest window that still reaches back over the whole input, so that a small stream
// compresses as well as with the largest window while its state is a fraction of the size.
int windowFor(qsizetype size) {
    int bits = smallestWindow;
    while (bits < largestWindow && (qsizetype(1) << bits) - lookahead < size)
        ++bits;
    return bits;
}

// Setting up a zlib stream allocates its window and hash table, and every reset clears the table;
// each thread keeps one stream for each window size, its hash table sized to the window (the
// largest as zlib's default), and resets it between streams.
class Deflater {
public:
    explicit Deflater(int windowBits) {
        if (deflateInit2(&m_stream, level, Z_DEFLATED, windowBits, windowBits - 7, Z_DEFAULT_STRATEGY) !=
            Z_OK)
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

using Deflaters = std::array<std::unique_ptr<Deflater>, largestWindow - smallestWindow + 1>;

} // namespace

QByteArray deflate(const QByteArray& data) {
    // Qt's thread storage, which deletes the thread's compressors when the thread ends: a
    // thread_local object is destroyed after its memory was freed in the mingw-w64 build.
    static QThreadStorage<Deflaters*> deflaters;
    if (!deflaters.hasLocalData())
        deflaters.setLocalData(new Deflaters);
    const int bits = windowFor(data.size());
    std::unique_ptr<Deflater>& deflater = (*deflaters.localData())[size_t(bits - smallestWindow)];
    if (!deflater)
        deflater = std::make_unique<Deflater>(bits);
    return deflater->run(data);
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
