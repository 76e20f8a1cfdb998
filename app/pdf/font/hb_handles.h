#pragma once

#include <hb-subset.h>
#include <hb.h>

#include <memory>

namespace ventrale::font {

// Every HarfBuzz handle lives in a unique_ptr that knows its destroy function.
template <auto destroy> struct HbDeleter {
    template <typename T> void operator()(T* handle) const { destroy(handle); }
};

using HbBlob = std::unique_ptr<hb_blob_t, HbDeleter<hb_blob_destroy>>;
using HbFace = std::unique_ptr<hb_face_t, HbDeleter<hb_face_destroy>>;
using HbFont = std::unique_ptr<hb_font_t, HbDeleter<hb_font_destroy>>;
using HbBuffer = std::unique_ptr<hb_buffer_t, HbDeleter<hb_buffer_destroy>>;
using HbShapePlan = std::unique_ptr<hb_shape_plan_t, HbDeleter<hb_shape_plan_destroy>>;
using HbSubsetInput = std::unique_ptr<hb_subset_input_t, HbDeleter<hb_subset_input_destroy>>;

} // namespace ventrale::font
