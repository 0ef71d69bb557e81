#pragma once

namespace Engine::Render {

// What the last frame cost, for tests and benchmarks.
struct RenderStats {
    int DrawCalls = 0;
    int Objects = 0;
    int Runners = 0;
    // Of those, the ones small enough on screen to be drawn as pictures.
    int DistantRunners = 0;
    // Copies of shapes left out as wholly outside the camera's view.
    int Culled = 0;
    int Particles = 0;
    int UiQuads = 0;
    // Glyph sheets rasterised for this frame, and those kept after it.
    int GlyphSheetsBuilt = 0;
    int GlyphSheets = 0;
};

}  // namespace Engine::Render
