#include "app/pdf/writer/deflate.h"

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
        if (deflateInit(&stream_, level) != Z_OK)
            throw std::runtime_error("deflate failed");
    }
    ~Deflater() { deflateEnd(&stream_); }
    Deflater(const Deflater&) = delete;
    Deflater& operator=(const Deflater&) = delete;

    QByteArray run(const QByteArray& data) {
        deflateReset(&stream_);
        QByteArray out(qsizetype(deflateBound(&stream_, uLong(data.size()))), Qt::Uninitialized);
        stream_.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.constData()));
        stream_.avail_in = uInt(data.size());
        stream_.next_out = reinterpret_cast<Bytef*>(out.data());
        stream_.avail_out = uInt(out.size());
        if (::deflate(&stream_, Z_FINISH) != Z_STREAM_END)
            throw std::runtime_error("deflate failed");
        out.resize(qsizetype(stream_.total_out));
        return out;
    }

private:
    z_stream stream_{};
};

} // namespace

QByteArray deflate(const QByteArray& data) {
    thread_local Deflater deflater;
    return deflater.run(data);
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
