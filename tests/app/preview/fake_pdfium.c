/* A stand-in for pdfium.dll with the functions the preview calls: every document has two A4
 * pages, bytes holding "/Encrypt" ask for a password, and a page is drawn as a blue first column
 * over whatever the bitmap was filled with. Built without FPDF_RenderPageBitmap, it is a library
 * that lacks a function. */

#include <stdint.h>
#include <string.h>

#define EXPORT __declspec(dllexport)
#define CALL __stdcall

typedef struct {
    int width, height, stride;
    unsigned char* pixels;
} Bitmap;

static int document;
static int page;
static unsigned long lastError;
static Bitmap bitmaps[4];

EXPORT void CALL FPDF_InitLibrary(void) {}

EXPORT void* CALL FPDF_LoadMemDocument(const void* data, int size, const char* password) {
    const char* bytes = (const char*)data;
    for (int i = 0; i + 8 <= size; ++i) {
        if (memcmp(bytes + i, "/Encrypt", 8) == 0 && !password) {
            lastError = 4;
            return 0;
        }
    }
    lastError = 0;
    return &document;
}

EXPORT unsigned long CALL FPDF_GetLastError(void) {
    return lastError;
}
EXPORT void CALL FPDF_CloseDocument(void* handle) {
    (void)handle;
}
EXPORT int CALL FPDF_GetPageCount(void* handle) {
    return handle == &document ? 2 : 0;
}

EXPORT int CALL FPDF_GetPageSizeByIndex(void* handle, int index, double* width, double* height) {
    if (handle != &document || index < 0 || index > 1)
        return 0;
    *width = 595;
    *height = 842;
    return 1;
}

EXPORT void* CALL FPDF_LoadPage(void* handle, int index) {
    return handle == &document && index >= 0 && index < 2 ? &page : 0;
}

EXPORT void CALL FPDF_ClosePage(void* handle) {
    (void)handle;
}

EXPORT void* CALL FPDFBitmap_CreateEx(int width, int height, int format, void* first, int stride) {
    if (format != 4 || !first)
        return 0;
    for (int i = 0; i < 4; ++i) {
        if (!bitmaps[i].pixels) {
            Bitmap made = {width, height, stride, (unsigned char*)first};
            bitmaps[i] = made;
            return &bitmaps[i];
        }
    }
    return 0;
}

EXPORT void CALL FPDFBitmap_FillRect(void* handle, int left, int top, int width, int height,
                                     unsigned long colour) {
    Bitmap* bitmap = (Bitmap*)handle;
    for (int y = top; y < top + height; ++y)
        for (int x = left; x < left + width; ++x)
            memcpy(bitmap->pixels + y * bitmap->stride + x * 4, &colour, 4);
}

#ifndef FAKE_PDFIUM_WITHOUT_RENDER
EXPORT void CALL FPDF_RenderPageBitmap(void* handle, void* pageHandle, int startX, int startY, int sizeX,
                                       int sizeY, int rotate, int flags) {
    const uint32_t blue = 0xFF0000FFu; /* B, G, R, A in memory */
    Bitmap* bitmap = (Bitmap*)handle;
    (void)startX, (void)sizeX, (void)rotate;
    if (pageHandle != &page || flags != 1)
        return;
    for (int y = startY; y < startY + sizeY; ++y)
        memcpy(bitmap->pixels + y * bitmap->stride, &blue, 4);
}
#endif

EXPORT void CALL FPDFBitmap_Destroy(void* handle) {
    Bitmap* bitmap = (Bitmap*)handle;
    bitmap->pixels = 0;
}
