#pragma once

#include <optional>
#include <string>

namespace ventrale {

// The few functions of PDFium's C API that the preview calls, declared here as the library
// exports them, so that no PDFium header is needed to build.
namespace pdfium {

#if defined(_WIN32)
#define VENTRALE_PDFIUM_CALL __stdcall
#else
#define VENTRALE_PDFIUM_CALL
#endif

using Document = struct DocumentHandle*;
using Page = struct PageHandle*;
using Bitmap = struct BitmapHandle*;

inline constexpr int bitmapBgra = 4;              // FPDFBitmap_BGRA
inline constexpr int renderAnnotations = 0x01;    // FPDF_ANNOT
inline constexpr unsigned long errorPassword = 4; // FPDF_ERR_PASSWORD

using InitLibrary = void(VENTRALE_PDFIUM_CALL*)();
using LoadMemDocument = Document(VENTRALE_PDFIUM_CALL*)(const void* data, int size, const char* password);
using GetLastError = unsigned long(VENTRALE_PDFIUM_CALL*)();
using CloseDocument = void(VENTRALE_PDFIUM_CALL*)(Document document);
using GetPageCount = int(VENTRALE_PDFIUM_CALL*)(Document document);
using GetPageSizeByIndex = int(VENTRALE_PDFIUM_CALL*)(Document document, int index, double* width,
                                                      double* height);
using LoadPage = Page(VENTRALE_PDFIUM_CALL*)(Document document, int index);
using ClosePage = void(VENTRALE_PDFIUM_CALL*)(Page page);
using BitmapCreateEx = Bitmap(VENTRALE_PDFIUM_CALL*)(int width, int height, int format, void* firstScan,
                                                     int stride);
// Newer libraries answer whether the fill succeeded; older ones return nothing, so nothing is read.
using BitmapFillRect = void(VENTRALE_PDFIUM_CALL*)(Bitmap bitmap, int left, int top, int width, int height,
                                                   unsigned long colour);
using RenderPageBitmap = void(VENTRALE_PDFIUM_CALL*)(Bitmap bitmap, Page page, int startX, int startY,
                                                     int sizeX, int sizeY, int rotate, int flags);
using BitmapDestroy = void(VENTRALE_PDFIUM_CALL*)(Bitmap bitmap);

#undef VENTRALE_PDFIUM_CALL

// Every function the preview needs, resolved from one loaded library, which stays loaded for the
// rest of the process.
struct Library {
    InitLibrary initLibrary = nullptr;
    LoadMemDocument loadMemDocument = nullptr;
    GetLastError getLastError = nullptr;
    CloseDocument closeDocument = nullptr;
    GetPageCount getPageCount = nullptr;
    GetPageSizeByIndex getPageSizeByIndex = nullptr;
    LoadPage loadPage = nullptr;
    ClosePage closePage = nullptr;
    BitmapCreateEx bitmapCreateEx = nullptr;
    BitmapFillRect bitmapFillRect = nullptr;
    RenderPageBitmap renderPageBitmap = nullptr;
    BitmapDestroy bitmapDestroy = nullptr;
};

// Loads the DLL at the full path given (never through the search path) and resolves every
// function. Nothing when it is missing, does not load or lacks one of them; a library that loaded
// but lacks a function is unloaded again.
std::optional<Library> loadLibrary(const std::wstring& path);

// The full path of "pdfium.dll" in the folder of the running program; empty when the program's
// own path cannot be had.
std::wstring besideProgram();

} // namespace pdfium

} // namespace ventrale
