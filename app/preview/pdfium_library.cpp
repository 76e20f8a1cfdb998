/*
 * Binds the program to a PDFium DLL at run time: the DLL's path is derived from the program's own,
 * the module is loaded, and its exports are copied into a table of function pointers. The table is
 * handed out complete or not at all, so callers need not test its members for null.
 * FPDF_InitLibrary is only resolved here; calling it is left to the caller.
 */
#include "app/preview/pdfium_library.h"

#include <windows.h>

#include <vector>

namespace ventrale::pdfium {

namespace {

template <typename Function> bool resolve(HMODULE module, const char* name, Function& function) {
    // GetProcAddress answers with a generic function pointer; the declarations above say what it is.
    function = reinterpret_cast<Function>(reinterpret_cast<void*>(GetProcAddress(module, name)));
    return function != nullptr;
}

} // namespace

std::optional<Library> loadLibrary(const std::wstring& path) {
    // A full path: the search path is never asked.
    HMODULE module = path.empty() ? nullptr : LoadLibraryW(path.c_str());
    if (!module)
        return std::nullopt;
    Library library;
    // The chain stops at the first export that is missing and leaves the later members null; such
    // a table is dropped below.
    const bool complete = resolve(module, "FPDF_InitLibrary", library.initLibrary) &&
                          resolve(module, "FPDF_LoadMemDocument", library.loadMemDocument) &&
                          resolve(module, "FPDF_GetLastError", library.getLastError) &&
                          resolve(module, "FPDF_CloseDocument", library.closeDocument) &&
                          resolve(module, "FPDF_GetPageCount", library.getPageCount) &&
                          resolve(module, "FPDF_GetPageSizeByIndex", library.getPageSizeByIndex) &&
                          resolve(module, "FPDF_LoadPage", library.loadPage) &&
                          resolve(module, "FPDF_ClosePage", library.closePage) &&
                          resolve(module, "FPDFBitmap_CreateEx", library.bitmapCreateEx) &&
                          resolve(module, "FPDFBitmap_FillRect", library.bitmapFillRect) &&
                          resolve(module, "FPDF_RenderPageBitmap", library.renderPageBitmap) &&
                          resolve(module, "FPDFBitmap_Destroy", library.bitmapDestroy);
    if (!complete) {
        FreeLibrary(module);
        return std::nullopt;
    }
    // The module handle is let go without FreeLibrary, because the pointers are valid only while
    // the DLL stays mapped.
    return library;
}

std::wstring besideProgram() {
    std::vector<wchar_t> path(MAX_PATH);
    for (;;) {
        const DWORD length = GetModuleFileNameW(nullptr, path.data(), DWORD(path.size()));
        if (length == 0)
            return {};
        // A path that does not fit is cut short and the buffer's size returned, so only a smaller
        // length means a whole path: a result of 260 doubles the buffer to 520.
        if (length < path.size()) {
            std::wstring program(path.data(), length);
            return program.substr(0, program.find_last_of(L"\\/") + 1) + L"pdfium.dll";
        }
        path.resize(path.size() * 2);
    }
}

} // namespace ventrale::pdfium
