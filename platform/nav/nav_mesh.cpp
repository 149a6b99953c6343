/*
 * Turns level triangles into a navigation mesh and walks paths on it. NavMesh::build runs the
 * Recast stages in order, each building on earlier results, hands the polygons to Detour and
 * raises a version number. NavMesh::find_path and NavPath::plan share plan_polys, which snaps both
 * ends and finds a chain of polygons: the first returns it as corner points at once, the second
 * keeps it in a corridor that corners, optimize and move_to work on. A path remembers its mesh and
 * version, so a rebuild or clear makes it invalid until it is planned again.
 */
#include "platform/nav/nav_mesh.hpp"

#include <DetourCommon.h>
#include <DetourNavMesh.h>
#include <DetourNavMeshBuilder.h>
#include <DetourNavMeshQuery.h>
#include <DetourPathCorridor.h>
#include <Recast.h>

#include <algorithm>
#include <cmath>
#include <cstring>

// Sections: the mesh (Recast build, Detour mesh and query) · queries · the path corridor

namespace fr::nav {
namespace {

constexpr int k_max_nodes = 2048;
constexpr int k_max_path = 256;
constexpr unsigned short k_walk_flag = 1;

const float* ptr(const Vec3& v) {
    return &v.x;
}
Vec3 vec(const float* p) {
    return {p[0], p[1], p[2]};
}

/// Frees Recast's intermediate results whatever happens.
struct RecastScratch {
    rcHeightfield* solid = nullptr;
    rcCompactHeightfield* chf = nullptr;
    rcContourSet* cset = nullptr;
    rcPolyMesh* pmesh = nullptr;
    rcPolyMeshDetail* dmesh = nullptr;
    ~RecastScratch() {
        rcFreeHeightField(solid);
        rcFreeCompactHeightfield(chf);
        rcFreeContourSet(cset);
        rcFreePolyMesh(pmesh);
        rcFreePolyMeshDetail(dmesh);
    }
};

}  // namespace

// ---------------------------------------------------------------- the mesh

struct NavMesh::Impl {
    dtNavMesh* nav = nullptr;
    dtNavMeshQuery* query = nullptr;
    dtQueryFilter filter;
    int polygons = 0;
    Impl() {
        // Detour enters a polygon only if it carries an included flag, so polygons that build()
        // leaves at flag 0 are never found.
        filter.setIncludeFlags(k_walk_flag);
        filter.setExcludeFlags(0);
    }
    // The query refers to the mesh, so it goes first. Both calls accept null, which matters when
    // build() gives up halfway.
    ~Impl() {
        dtFreeNavMeshQuery(query);
        dtFreeNavMesh(nav);
    }
    /// Nearest polygon to p within `ext`; 0 when none.
    dtPolyRef nearest(Vec3 p, Vec3 ext, Vec3& on_mesh) const {
        dtPolyRef ref = 0;
        float nearest_pt[3];
        if (dtStatusFailed(query->findNearestPoly(ptr(p), ptr(ext), &filter, &ref, nearest_pt)) || !ref)
            return 0;
        on_mesh = vec(nearest_pt);
        return ref;
    }
};

namespace {
/// Snaps both ends to the mesh and finds the polygon corridor between them. `end` becomes the
/// point the corridor actually reaches.
PlanStatus plan_polys(const NavMesh::Impl& m, const NavBuildSettings& s, Vec3 from, Vec3 to, Vec3& start,
                      dtPolyRef& start_ref, Vec3& end, dtPolyRef* polys, int& n) {
    n = 0;
    const float reach = std::max(1.0f, 2.0f * s.agent_radius);
    start_ref = m.nearest(from, {reach, s.agent_height, reach}, start);
    if (!start_ref) return PlanStatus::start_off_mesh;
    // The destination snaps to the nearest polygon however far it is.
    dtPolyRef end_ref = 0;
    // Small boxes come first because they touch few polygons: with the defaults 1 m, then 20 m,
    // then 10 km. The height stays at least the agent's, so the first box reaches 2 m up and down.
    for (float ext : {reach, 20.0f, 1e4f}) {
        end_ref = m.nearest(to, {ext, std::max(ext, s.agent_height), ext}, end);
        if (end_ref) break;
    }
    if (!end_ref) return PlanStatus::no_mesh;
    dtStatus st =
        m.query->findPath(start_ref, end_ref, ptr(start), ptr(end), &m.filter, polys, &n, k_max_path);
    if (dtStatusFailed(st) || n == 0) return PlanStatus::start_off_mesh;
    // The last polygon is compared as well, because a corridor cut off at k_max_path polygons does
    // not reach end_ref either. n is above 0 here, so the index is valid.
    const bool partial = dtStatusDetail(st, DT_PARTIAL_RESULT) || polys[n - 1] != end_ref;
    // `end` still lies at the snapped destination; it is pulled back onto the last polygon within
    // reach, or the corners would lead past the corridor.
    if (partial) {
        float closest[3];
        if (dtStatusSucceed(m.query->closestPointOnPoly(polys[n - 1], ptr(end), closest, nullptr)))
            end = vec(closest);
    }
    return partial ? PlanStatus::partial : PlanStatus::complete;
}
}  // namespace

NavMesh::NavMesh() = default;
NavMesh::~NavMesh() = default;

void NavMesh::clear() {
    impl_.reset();
    ++version_;
}

bool NavMesh::empty() const {
    return !impl_;
}

int NavMesh::polygon_count() const {
    return impl_ ? impl_->polygons : 0;
}

// Starts with clear(), so a failure leaves the mesh empty with a new version; success raises the
// version a second time, for example from 3 to 5. impl_ is set only after the last step that can
// fail.
bool NavMesh::build(const NavGeometry& geometry, const NavBuildSettings& s, std::string& error) {
    clear();
    settings_ = s;
    if (geometry.empty()) {
        error = "there is no geometry to build a navigation mesh from";
        return false;
    }
    auto fail = [&](const char* step) {
        error = std::string("building the navigation mesh failed at ") + step;
        return false;
    };

    const float* verts = geometry.vertices().data();
    const int nverts = static_cast<int>(geometry.vertices().size() / 3);
    const int* tris = geometry.triangles().data();
    const int ntris = geometry.triangle_count();

    rcConfig cfg{};
    cfg.cs = std::max(0.01f, s.cell_size);
    cfg.ch = std::max(0.01f, s.cell_height);
    cfg.walkableSlopeAngle = std::clamp(s.max_slope, 0.0f, 89.0f);
    // Metres become whole cells, rounded to the strict side: height and radius up, climb down.
    // With the defaults 2.0 m is 20 cells, 0.4 m is 4, and 0.5 / 0.15 = 3.33 becomes 4 cells,
    // which keeps paths about 0.6 m from walls. Recast needs a height of at least 3.
    cfg.walkableHeight = std::max(3, static_cast<int>(std::ceil(s.agent_height / cfg.ch)));
    cfg.walkableClimb = std::max(0, static_cast<int>(std::floor(s.max_climb / cfg.ch)));
    cfg.walkableRadius = std::max(0, static_cast<int>(std::ceil(s.agent_radius / cfg.cs)));
    cfg.maxEdgeLen = static_cast<int>(12.0f / cfg.cs);
    cfg.maxSimplificationError = 1.3f;
    // Both areas count cells: at 0.15 m, 64 cells are 1.44 m², and regions under 400 cells (9 m²)
    // are merged into a neighbour where possible.
    cfg.minRegionArea = 8 * 8;
    cfg.mergeRegionArea = 20 * 20;
    cfg.maxVertsPerPoly = 6;
    cfg.detailSampleDist = 6.0f * cfg.cs;
    cfg.detailSampleMaxError = 1.0f * cfg.ch;
    rcCalcBounds(verts, nverts, cfg.bmin, cfg.bmax);
    cfg.bmax[1] += s.agent_height;  // room above the highest floor
    rcCalcGridSize(cfg.bmin, cfg.bmax, cfg.cs, &cfg.width, &cfg.height);
    // The limit is 16 million cells, about 600 m × 600 m at the default cell size. The product is
    // taken as long long since two ints could overflow.
    if (static_cast<long long>(cfg.width) * cfg.height > 4000LL * 4000LL) {
        error = "the geometry is too large for cells of " + std::to_string(cfg.cs) + " m (" +
                std::to_string(cfg.width) + " × " + std::to_string(cfg.height) + " cells)";
        return false;
    }

    rcContext ctx(false);
    RecastScratch r;
    r.solid = rcAllocHeightfield();
    if (!r.solid ||
        !rcCreateHeightfield(&ctx, *r.solid, cfg.width, cfg.height, cfg.bmin, cfg.bmax, cfg.cs, cfg.ch))
        return fail("the height field");

    // Areas: walkable where the slope allows and the source is walkable; otherwise solid only.
    std::vector<unsigned char> areas(static_cast<std::size_t>(ntris), 0);
    // Marks only triangles that are flat enough and leaves the rest at 0, which is RC_NULL_AREA.
    // The loop has to follow, or this call would mark non-walkable sources again. Triangles
    // without an area are still rasterised, so they block.
    rcMarkWalkableTriangles(&ctx, cfg.walkableSlopeAngle, verts, nverts, tris, ntris, areas.data());
    for (int i = 0; i < ntris; ++i)
        if (!geometry.walkable()[static_cast<std::size_t>(i)])
            areas[static_cast<std::size_t>(i)] = RC_NULL_AREA;
    if (!rcRasterizeTriangles(&ctx, verts, nverts, tris, areas.data(), ntris, *r.solid, cfg.walkableClimb))
        return fail("rasterising the triangles");
    // This filter can make a span walkable again when it rises at most walkableClimb above a
    // walkable one. The next two only take walkability away, beside drops and under low ceilings,
    // so they run after it.
    rcFilterLowHangingWalkableObstacles(&ctx, cfg.walkableClimb, *r.solid);
    rcFilterLedgeSpans(&ctx, cfg.walkableHeight, cfg.walkableClimb, *r.solid);
    rcFilterWalkableLowHeightSpans(&ctx, cfg.walkableHeight, *r.solid);

    r.chf = rcAllocCompactHeightfield();
    if (!r.chf || !rcBuildCompactHeightfield(&ctx, cfg.walkableHeight, cfg.walkableClimb, *r.solid, *r.chf))
        return fail("the compact height field");
    if (!rcErodeWalkableArea(&ctx, cfg.walkableRadius, *r.chf))
        return fail("keeping the agent radius from walls");
    if (!rcBuildDistanceField(&ctx, *r.chf)) return fail("the distance field");
    if (!rcBuildRegions(&ctx, *r.chf, 0, cfg.minRegionArea, cfg.mergeRegionArea)) return fail("the regions");
    r.cset = rcAllocContourSet();
    if (!r.cset || !rcBuildContours(&ctx, *r.chf, cfg.maxSimplificationError, cfg.maxEdgeLen, *r.cset))
        return fail("the contours");
    r.pmesh = rcAllocPolyMesh();
    if (!r.pmesh || !rcBuildPolyMesh(&ctx, *r.cset, cfg.maxVertsPerPoly, *r.pmesh))
        return fail("the polygons");
    if (r.pmesh->npolys == 0) {
        error = "the geometry has no surface an agent can stand on";
        return false;
    }
    r.dmesh = rcAllocPolyMeshDetail();
    if (!r.dmesh || !rcBuildPolyMeshDetail(&ctx, *r.pmesh, *r.chf, cfg.detailSampleDist,
                                           cfg.detailSampleMaxError, *r.dmesh))
        return fail("the detail mesh");
    // Recast leaves the flags at 0; without this loop the query filter would turn down every
    // polygon.
    for (int i = 0; i < r.pmesh->npolys; ++i)
        r.pmesh->flags[i] = r.pmesh->areas[i] == RC_WALKABLE_AREA ? k_walk_flag : 0;

    dtNavMeshCreateParams params;
    // Fields not set below stay zero: there are no off-mesh links, and the mesh is a single tile.
    // Unlike in cfg, the agent's height, radius and climb are given here in metres.
    std::memset(&params, 0, sizeof(params));
    params.verts = r.pmesh->verts;
    params.vertCount = r.pmesh->nverts;
    params.polys = r.pmesh->polys;
    params.polyAreas = r.pmesh->areas;
    params.polyFlags = r.pmesh->flags;
    params.polyCount = r.pmesh->npolys;
    params.nvp = r.pmesh->nvp;
    params.detailMeshes = r.dmesh->meshes;
    params.detailVerts = r.dmesh->verts;
    params.detailVertsCount = r.dmesh->nverts;
    params.detailTris = r.dmesh->tris;
    params.detailTriCount = r.dmesh->ntris;
    params.walkableHeight = s.agent_height;
    params.walkableRadius = s.agent_radius;
    params.walkableClimb = s.max_climb;
    rcVcopy(params.bmin, r.pmesh->bmin);
    rcVcopy(params.bmax, r.pmesh->bmax);
    params.cs = cfg.cs;
    params.ch = cfg.ch;
    params.buildBvTree = true;
    unsigned char* data = nullptr;
    int data_size = 0;
    if (!dtCreateNavMeshData(&params, &data, &data_size)) return fail("the Detour mesh data");

    auto impl = std::make_unique<Impl>();
    impl->nav = dtAllocNavMesh();
    if (!impl->nav) {
        dtFree(data);
        return fail("allocating the Detour mesh");
    }
    // On success the mesh owns `data` and frees it with itself (DT_TILE_FREE_DATA); until then
    // each way out has to free it by hand.
    if (dtStatusFailed(impl->nav->init(data, data_size, DT_TILE_FREE_DATA))) {
        dtFree(data);
        return fail("initialising the Detour mesh");
    }
    impl->query = dtAllocNavMeshQuery();
    if (!impl->query || dtStatusFailed(impl->query->init(impl->nav, k_max_nodes)))
        return fail("the path query");
    impl->polygons = r.pmesh->npolys;
    impl_ = std::move(impl);
    ++version_;
    return true;
}

// ---------------------------------------------------------------- queries

std::optional<Vec3> NavMesh::nearest_point(Vec3 p, Vec3 half_extents) const {
    if (!impl_) return std::nullopt;
    Vec3 on;
    if (!impl_->nearest(p, half_extents, on)) return std::nullopt;
    return on;
}

std::vector<Vec3> NavMesh::find_path(Vec3 from, Vec3 to, bool* partial) const {
    std::vector<Vec3> out;
    if (partial) *partial = false;
    if (!impl_) return out;
    Vec3 start, end;
    dtPolyRef start_ref = 0;
    dtPolyRef polys[k_max_path];
    int n = 0;
    PlanStatus st = plan_polys(*impl_, settings_, from, to, start, start_ref, end, polys, n);
    if (st != PlanStatus::complete && st != PlanStatus::partial) return out;
    if (partial) *partial = st == PlanStatus::partial;
    float verts[k_max_path * 3];
    int count = 0;
    impl_->query->findStraightPath(ptr(start), ptr(end), polys, n, verts, nullptr, nullptr, &count,
                                   k_max_path);
    for (int i = 0; i < count; ++i) out.push_back(vec(verts + 3 * i));
    return out;
}

// ---------------------------------------------------------------- the path corridor

struct NavPath::Impl {
    dtPathCorridor corridor;
    // Not owned: live() reads through this pointer, so the mesh has to outlive the path or reset()
    // has to come first.
    const NavMesh* mesh = nullptr;
    unsigned version = 0;
    dtPolyRef polys[k_max_path];
    Impl() { corridor.init(k_max_path); }
    const NavMesh::Impl* live() const {
        return mesh && mesh->impl_ && mesh->version_ == version ? mesh->impl_.get() : nullptr;
    }
};

NavPath::NavPath() : impl_(std::make_unique<Impl>()) {}
NavPath::~NavPath() = default;

void NavPath::reset() {
    impl_->mesh = nullptr;
}

bool NavPath::valid() const {
    return impl_->live() != nullptr;
}

PlanStatus NavPath::plan(const NavMesh& mesh, Vec3 from, Vec3 to) {
    // Dropped first, so that a failed plan leaves the path invalid instead of on its old route.
    impl_->mesh = nullptr;
    const NavMesh::Impl* m = mesh.impl_.get();
    if (!m) return PlanStatus::no_mesh;
    Vec3 start, end;
    dtPolyRef start_ref = 0;
    int n = 0;
    PlanStatus st = plan_polys(*m, mesh.settings(), from, to, start, start_ref, end, impl_->polys, n);
    if (st != PlanStatus::complete && st != PlanStatus::partial) return st;
    // reset() puts the corridor at the start with one polygon; setCorridor() then gives it target
    // and polygons but no position, so both are needed, in this order.
    impl_->corridor.reset(start_ref, ptr(start));
    impl_->corridor.setCorridor(ptr(end), impl_->polys, n);
    impl_->mesh = &mesh;
    impl_->version = mesh.version();
    return st;
}

// Does not check live(): the value means something only once plan() has returned complete or
// partial. end() works the same way.
Vec3 NavPath::position() const {
    return vec(impl_->corridor.getPos());
}

Vec3 NavPath::end() const {
    return vec(impl_->corridor.getTarget());
}

// The local buffers cap the answer at 8 corners, even if `max` is 20. Corners the agent
// practically stands on are left out, so at the very end of the path the result is 0 and
// `reaches_end` is false.
int NavPath::corners(Vec3* out, int max, bool& reaches_end) const {
    reaches_end = false;
    const NavMesh::Impl* m = impl_->live();
    if (!m || max <= 0) return 0;
    constexpr int k_max = 8;
    float verts[k_max * 3];
    unsigned char flags[k_max];
    dtPolyRef refs[k_max];
    int n = impl_->corridor.findCorners(verts, flags, refs, std::min(max, k_max), m->query, &m->filter);
    for (int i = 0; i < n; ++i) out[i] = vec(verts + 3 * i);
    reaches_end = n > 0 && (flags[n - 1] & DT_STRAIGHTPATH_END);
    return n;
}

void NavPath::optimize(Vec3 next, float range) {
    if (const NavMesh::Impl* m = impl_->live())
        impl_->corridor.optimizePathVisibility(ptr(next), range, m->query, &m->filter);
}

// On an invalid path `desired` comes back unchanged, on the mesh or not; valid() tells the two
// cases apart.
Vec3 NavPath::move_to(Vec3 desired) {
    const NavMesh::Impl* m = impl_->live();
    if (!m) return desired;
    // This also updates the corridor's polygons as the agent crosses them, so the next corners()
    // call starts from the new position.
    impl_->corridor.movePosition(ptr(desired), m->query, &m->filter);
    Vec3 p = position();
    float h = 0;
    if (dtStatusSucceed(m->query->getPolyHeight(impl_->corridor.getFirstPoly(), ptr(p), &h))) p.y = h;
    return p;
}

}  // namespace fr::nav
