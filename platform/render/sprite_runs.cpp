/*
 * Gathers sprite triangles as pieces and regroups them so that pieces sharing a texture lie next
 * to each other. begin() closes the open piece and starts the next one in vertices_. arrange()
 * closes the last piece, picks a run for each non-empty piece, then copies vertices into arranged_
 * run by run. It rebuilds the runs from scratch but keeps the pieces, so only clear() starts a new
 * frame.
 */
#include "platform/render/sprite_runs.hpp"

#include <algorithm>

namespace fr::render {
namespace {

bool near_or_overlapping(Vec2 a_min, Vec2 a_max, Vec2 b_min, Vec2 b_max) {
    // With a margin of 1, a box ending at x = 10 counts as near one starting at 10.5 (10.5 < 11)
    // but not one starting at 11.
    constexpr float margin = 1.0f;  // pixels: edges that touch may share a pixel's blend
    return a_min.x < b_max.x + margin && b_min.x < a_max.x + margin && a_min.y < b_max.y + margin &&
           b_min.y < a_max.y + margin;
}

}  // namespace

void SpriteRuns::clear() {
    vertices_.clear();
    pieces_.clear();
    runs_.clear();
    for (auto& list : run_pieces_) list.clear();
    arranged_.clear();
}

std::vector<SpriteVertex>& SpriteRuns::begin(unsigned texture, SpriteTexture kind) {
    close_piece();
    pieces_.push_back({texture, kind, vertices_.size(), vertices_.size(), {}, {}, 0});
    // Callers must only append: earlier pieces are index ranges into this same vector.
    return vertices_;
}

void SpriteRuns::close_piece() {
    if (pieces_.empty()) return;
    Piece& p = pieces_.back();
    p.end = vertices_.size();
    // An empty piece has no vertex to seed its bounds; arrange() skips it by the same test.
    if (p.end == p.first) return;
    p.min = {vertices_[p.first].x, vertices_[p.first].y};
    p.max = p.min;
    for (std::size_t i = p.first; i < p.end; ++i) {
        const SpriteVertex& v = vertices_[i];
        p.min = {std::min(p.min.x, v.x), std::min(p.min.y, v.y)};
        p.max = {std::max(p.max.x, v.x), std::max(p.max.y, v.y)};
    }
}

bool SpriteRuns::overlaps_run(const Piece& p, std::size_t run) const {
    for (std::size_t q : run_pieces_[run])
        if (near_or_overlapping(p.min, p.max, pieces_[q].min, pieces_[q].max)) return true;
    return false;
}

void SpriteRuns::arrange() {
    close_piece();
    runs_.clear();
    for (auto& list : run_pieces_) list.clear();
    for (std::size_t i = 0; i < pieces_.size(); ++i) {
        Piece& p = pieces_[i];
        if (p.end == p.first) continue;
        // Back from the latest run: the first of this texture takes the piece (it overlaps none
        // of the runs passed on the way); a run with a piece it overlaps stops the search.
        std::size_t chosen = runs_.size();
        for (std::size_t r = runs_.size(); r-- > 0;) {
            // Tested before overlap because a piece may cover others in its own run: it is
            // appended after them. With textures 1, 2, 1, the third piece joins run 0 if it is
            // clear of the second; otherwise it opens run 2.
            if (runs_[r].texture == p.texture && runs_[r].kind == p.kind) {
                chosen = r;
                break;
            }
            if (overlaps_run(p, r)) break;
        }
        if (chosen == runs_.size()) {
            runs_.push_back({p.texture, p.kind});
            // run_pieces_ never shrinks, so it can be longer than runs_, its spare lists empty.
            if (run_pieces_.size() < runs_.size()) run_pieces_.emplace_back();
        }
        p.run = chosen;
        run_pieces_[chosen].push_back(i);
    }
    arranged_.clear();
    for (std::size_t r = 0; r < runs_.size(); ++r) {
        runs_[r].first = arranged_.size();
        for (std::size_t i : run_pieces_[r])
            arranged_.insert(arranged_.end(),
                             vertices_.begin() + static_cast<std::ptrdiff_t>(pieces_[i].first),
                             vertices_.begin() + static_cast<std::ptrdiff_t>(pieces_[i].end));
        runs_[r].count = arranged_.size() - runs_[r].first;
    }
}

}  // namespace fr::render
