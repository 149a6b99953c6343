#pragma once
// SpriteRuns (internal to fr_render): the interface's sprites gathered for a frame and drawn in as
// few calls as the picture allows.
//
// Each graphic (an image, a text with its shadow and outline, a fill) is one piece with one
// texture. Pieces blend over what is under them, so their order matters only where they overlap:
// a piece joins the latest earlier run of its texture when it overlaps nothing drawn after that
// run, and starts a run of its own otherwise. A HUD of panels, icons and labels side by side then
// costs a draw per texture instead of one per change of texture, and every pixel is blended in the
// same order as when each piece was drawn where it came. (A software rasteriser spends tens of
// microseconds of the drawing thread on each draw that binds another texture.)
// Pieces that touch or come within a pixel of each other count as overlapping.

#include <cstddef>
#include <vector>

#include "platform/math/vec.hpp"
#include "platform/render/gl_device.hpp"

namespace fr::render {

class SpriteRuns {
  public:
    /// Forgets every piece (the storage is kept for the next frame).
    void clear();
    /// Starts a piece drawn with `texture`: the triangles pushed into the returned list until the
    /// next begin() belong to it.
    std::vector<SpriteVertex>& begin(unsigned texture, SpriteTexture kind);
    std::size_t pieces() const { return pieces_.size(); }

    /// Calls draw(texture, kind, vertices, first, count) once per run, in drawing order, with the
    /// run's triangles (its pieces' in the order they came) at vertices[first, first + count).
    template <class Draw>
    void flush(Draw&& draw) {
        arrange();
        for (const Run& run : runs_) draw(run.texture, run.kind, arranged_, run.first, run.count);
    }

  private:
    struct Piece {
        unsigned texture;
        SpriteTexture kind;
        std::size_t first, end;  // vertices_[first, end)
        Vec2 min, max;           // screen bounds of its triangles
        std::size_t run;
    };
    struct Run {
        unsigned texture;
        SpriteTexture kind;
        std::size_t first = 0, count = 0;  // in arranged_
    };
    /// Closes the open piece: its end and bounds.
    void close_piece();
    /// Assigns pieces to runs and lays the runs' vertices out in arranged_.
    void arrange();
    bool overlaps_run(const Piece& p, std::size_t run) const;

    std::vector<SpriteVertex> vertices_;
    std::vector<Piece> pieces_;
    std::vector<Run> runs_;
    std::vector<std::vector<std::size_t>> run_pieces_;  // per run: its pieces, in order
    std::vector<SpriteVertex> arranged_;
};

}  // namespace fr::render
