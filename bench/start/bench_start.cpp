// Fresh processes, side by side in one run: the command line's cold PDF of the sample (wall and
// CPU time of each process, and its instructions once under callgrind), and a window's first
// frame on the X server of DISPLAY, whose root window must be black (Xvfb -br), against a bare Qt
// Widgets window that this program shows itself. Programs are named on the command line, so that
// two builds can be compared:
//
//     taskset -c 3 bench_start --callgrind --pdf new=build/bin/ventrale-pdf
//         --pdf old=OLD/bin/ventrale-pdf --window new=build/bin/ventrale --window old=OLD/bin/ventrale
//
// Each benchmark reports medians over its repetitions; cpu_ms is the process's own user and
// system time (for a window: until it is ended at its first frame).

#include <QApplication>
#include <QLabel>
#include <QMainWindow>

#include <benchmark/benchmark.h>

#include <xcb/xcb.h>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

struct Program {
    std::string name;
    std::string path;
};

double cpuMilliseconds(const rusage& usage) {
    const auto ms = [](const timeval& t) { return double(t.tv_sec) * 1e3 + double(t.tv_usec) / 1e3; };
    return ms(usage.ru_utime) + ms(usage.ru_stime);
}

// Starts argv with its output and errors thrown away, in a home folder of its own.
pid_t spawn(const std::vector<std::string>& argv, const std::string& home) {
    const pid_t pid = fork();
    if (pid != 0)
        return pid;
    setenv("HOME", home.c_str(), 1);
    setenv("XDG_CONFIG_HOME", (home + "/config").c_str(), 1);
    setenv("XDG_DATA_HOME", (home + "/data").c_str(), 1);
    setenv("XDG_CACHE_HOME", (home + "/cache").c_str(), 1);
    setenv("XDG_RUNTIME_DIR", home.c_str(), 1);
    std::freopen("/dev/null", "w", stdout);
    std::freopen("/dev/null", "w", stderr);
    std::vector<char*> args;
    for (const std::string& a : argv)
        args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    execvp(args[0], args.data());
    _exit(127);
}

std::string freshHome() {
    char folder[] = "/tmp/bench_start.XXXXXX";
    if (!mkdtemp(folder))
        throw std::runtime_error("no temporary folder");
    return folder;
}

void removeFolder(const std::string& folder) {
    const pid_t pid = fork();
    if (pid == 0) {
        execlp("rm", "rm", "-rf", folder.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    waitpid(pid, nullptr, 0);
}

void coldPdf(benchmark::State& state, const Program& program) {
    const std::string home = freshHome();
    for (auto _ : state) {
        const Clock::time_point start = Clock::now();
        const pid_t pid = spawn({program.path, "--sample", "-o", home + "/sample.pdf"}, home);
        int status = 0;
        rusage usage{};
        wait4(pid, &status, 0, &usage);
        const double wall = std::chrono::duration<double>(Clock::now() - start).count();
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
            state.SkipWithError("the program failed");
        state.SetIterationTime(wall);
        state.counters["cpu_ms"] = cpuMilliseconds(usage);
    }
    removeFolder(home);
}

// Instructions of one run under callgrind, from its summary line; the loader's share included.
void pdfInstructions(benchmark::State& state, const Program& program) {
    const std::string home = freshHome();
    const std::string log = home + "/callgrind.log";
    for (auto _ : state) {
        const pid_t pid = spawn({"valgrind", "--tool=callgrind", "--callgrind-out-file=/dev/null",
                                 "--log-file=" + log, program.path, "--sample", "-o", home + "/sample.pdf"},
                                home);
        waitpid(pid, nullptr, 0);
        std::ifstream summary(log);
        const std::string text((std::istreambuf_iterator<char>(summary)), std::istreambuf_iterator<char>());
        const size_t at = text.find("Collected : ");
        if (at == std::string::npos)
            state.SkipWithError("callgrind gave no count");
        else
            state.counters["M_instructions"] = std::strtod(text.c_str() + at + 12, nullptr) / 1e6;
        state.SetIterationTime(1);
    }
    removeFolder(home);
}

// Watches the X server for the first top-level window mapped, then for its first frame: the
// centre pixel no longer the black of the root window (Xvfb -br), which a fresh window shows
// until its program has drawn.
class FrameWatch {
public:
    FrameWatch()
        : m_connection(xcb_connect(nullptr, nullptr)) {
        if (xcb_connection_has_error(m_connection))
            throw std::runtime_error("no X server on DISPLAY");
        m_root = xcb_setup_roots_iterator(xcb_get_setup(m_connection)).data->root;
        const uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
        xcb_change_window_attributes(m_connection, m_root, XCB_CW_EVENT_MASK, &mask);
        xcb_flush(m_connection);
    }
    ~FrameWatch() { xcb_disconnect(m_connection); }
    FrameWatch(const FrameWatch&) = delete;
    FrameWatch& operator=(const FrameWatch&) = delete;

    // Nothing when no window showed a frame before the deadline.
    std::optional<Clock::time_point> firstFrame(Clock::time_point deadline) {
        xcb_window_t window = 0;
        while (!window && Clock::now() < deadline) {
            xcb_generic_event_t* event = xcb_poll_for_event(m_connection);
            if (!event) {
                usleep(200);
                continue;
            }
            if ((event->response_type & 0x7F) == XCB_MAP_NOTIFY) {
                const auto* map = reinterpret_cast<xcb_map_notify_event_t*>(event);
                if (!map->override_redirect)
                    window = map->window;
            }
            std::free(event);
        }
        while (window && Clock::now() < deadline) {
            if (drawn(window))
                return Clock::now();
            usleep(200);
        }
        return std::nullopt;
    }

    // Events of windows that closed meanwhile are of no interest to the next run.
    void drain() {
        xcb_flush(m_connection);
        while (xcb_generic_event_t* event = xcb_poll_for_event(m_connection))
            std::free(event);
    }

private:
    bool drawn(xcb_window_t window) {
        xcb_get_geometry_reply_t* geometry =
            xcb_get_geometry_reply(m_connection, xcb_get_geometry(m_connection, window), nullptr);
        if (!geometry)
            return false;
        const int16_t x = int16_t(geometry->width / 2);
        const int16_t y = int16_t(geometry->height / 2);
        std::free(geometry);
        xcb_get_image_reply_t* image = xcb_get_image_reply(
            m_connection, xcb_get_image(m_connection, XCB_IMAGE_FORMAT_Z_PIXMAP, window, x, y, 1, 1, ~0u),
            nullptr);
        if (!image)
            return false;
        const uint8_t* data = xcb_get_image_data(image);
        const bool lit = xcb_get_image_data_length(image) >= 3 && (data[0] | data[1] | data[2]) != 0;
        std::free(image);
        return lit;
    }

    xcb_connection_t* m_connection;
    xcb_window_t m_root = 0;
};

void firstFrame(benchmark::State& state, const std::vector<std::string>& argv) {
    FrameWatch watch;
    for (auto _ : state) {
        const std::string home = freshHome();
        watch.drain();
        const Clock::time_point start = Clock::now();
        const pid_t pid = spawn(argv, home);
        const std::optional<Clock::time_point> frame = watch.firstFrame(start + std::chrono::seconds(20));
        kill(pid, SIGKILL);
        int status = 0;
        rusage usage{};
        wait4(pid, &status, 0, &usage);
        removeFolder(home);
        if (!frame) {
            state.SkipWithError("no window drew a frame");
            break;
        }
        state.SetIterationTime(std::chrono::duration<double>(*frame - start).count());
        state.counters["cpu_ms"] = cpuMilliseconds(usage);
    }
}

// The bare window: Qt Widgets, a main window with a label, nothing else.
int showBareWindow(int argc, char** argv) {
    QApplication app(argc, argv);
    QMainWindow window;
    window.setCentralWidget(new QLabel(QStringLiteral("A bare window")));
    window.resize(1280, 800);
    window.show();
    return app.exec();
}

std::optional<Program> programArgument(const std::string& option, const std::string& argument,
                                       const std::string& value) {
    if (argument != option)
        return std::nullopt;
    const size_t equals = value.find('=');
    if (equals == std::string::npos)
        throw std::invalid_argument(option + " needs NAME=PATH");
    return Program{value.substr(0, equals), value.substr(equals + 1)};
}

} // namespace

int main(int argc, char** argv) {
    if (argc == 2 && std::strcmp(argv[1], "--bare-window") == 0)
        return showBareWindow(argc, argv);
    benchmark::Initialize(&argc, argv);
    std::vector<Program> pdfTools;
    std::vector<Program> windows;
    bool callgrind = false;
    for (int i = 1; i < argc; ++i) {
        const std::string argument = argv[i];
        if (argument == "--callgrind") {
            callgrind = true;
            continue;
        }
        if (i + 1 == argc)
            throw std::invalid_argument(argument + " needs a value");
        const std::string value = argv[++i];
        if (auto pdf = programArgument("--pdf", argument, value))
            pdfTools.push_back(*pdf);
        else if (auto window = programArgument("--window", argument, value))
            windows.push_back(*window);
        else
            throw std::invalid_argument("unknown argument " + argument);
    }
    const auto median = [](benchmark::internal::Benchmark* b, int runs) {
        b->UseManualTime()
            ->Unit(benchmark::kMillisecond)
            ->Iterations(1)
            ->Repetitions(runs)
            ->ReportAggregatesOnly(true);
    };
    for (const Program& pdf : pdfTools)
        median(benchmark::RegisterBenchmark(("cold_pdf/" + pdf.name).c_str(), coldPdf, pdf), 31);
    if (callgrind) {
        for (const Program& pdf : pdfTools)
            benchmark::RegisterBenchmark(("pdf_instructions/" + pdf.name).c_str(), pdfInstructions, pdf)
                ->UseManualTime()
                ->Iterations(1);
    }
    if (!windows.empty())
        median(benchmark::RegisterBenchmark("first_frame/bare_qt_window", firstFrame,
                                            std::vector<std::string>{"/proc/self/exe", "--bare-window"}),
               15);
    for (const Program& window : windows)
        median(benchmark::RegisterBenchmark(("first_frame/" + window.name).c_str(), firstFrame,
                                            std::vector<std::string>{window.path}),
               15);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
