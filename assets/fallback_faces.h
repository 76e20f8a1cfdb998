#pragma once

namespace ventrale {

// The Noto faces for the scripts Public Sans lacks are a resource of their own, next to Public Sans
// under ":/packages/korvani_core/fonts/". It is linked in only when asked for: call this before
// reading one. Safe to call more than once and from any thread.
void initFallbackFaces();

} // namespace ventrale
