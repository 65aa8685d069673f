/*
 * Builds a walkable mesh from the tops of declared boxes with Recast, keeps it in a Detour tile
 * cache so that obstacles can be cut in and lifted out at run time, and walks agents over it in
 * two Detour crowds. Agents and obstacles register when enabled; before a successful Build they
 * just wait in the lists, and Build places them. FrameStep then applies obstacle changes, agent
 * settings and moves made by code, steps the crowds and writes the results to the transforms.
 * Obstacle requests only queue up in the cache until Flush, so path and position queries flush
 * first. An agent's crowdIndex_ has meaning only together with placedApart_, which tells which
 * crowd the slot belongs to.
 */
#include "engine/nav/navigation.h"

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/transform.h"

#include <DetourCommon.h>
#include <DetourCrowd.h>
#include <DetourNavMesh.h>
#include <DetourNavMeshBuilder.h>
#include <DetourNavMeshQuery.h>
#include <DetourPathQueue.h>
#include <DetourTileCache.h>
#include <DetourTileCacheBuilder.h>
#include <Recast.h>

#include <algorithm>
#include <cstring>
#include <memory>

namespace engine {
namespace {

// WalkableProcess sets this flag on the polygons and the query filter asks for it. The two must
// agree, or no query and no crowd would find any ground.
constexpr unsigned short kWalkFlag = 1;
// Sizes the path arrays on the stack. A longer path is cut off, so its last polygon is not the
// goal and the callers treat the goal as out of reach.
constexpr int kMaxPathPolys = 512;
// Used both to size the tile room of the cache and the mesh and to cap the layers stored per tile,
// so the two cannot drift apart.
constexpr int kLayersPerTile = 4;
constexpr float kArriveDistance = 0.05f;  // closer than this to the goal counts as there

// Tiles are kept as they are: the lot is small and memory is not the constraint.
struct PlainCompressor : dtTileCacheCompressor {
    // Nothing is packed, so the output is exactly as large as the input. Detour sizes its buffer
    // by this answer before it calls compress.
    int maxCompressedSize(const int bufferSize) override { return bufferSize; }
    dtStatus compress(const unsigned char* buffer, const int bufferSize, unsigned char* compressed,
                      const int maxCompressedSize, int* compressedSize) override {
        if (bufferSize > maxCompressedSize) return DT_FAILURE | DT_BUFFER_TOO_SMALL;
        std::memcpy(compressed, buffer, static_cast<size_t>(bufferSize));
        *compressedSize = bufferSize;
        return DT_SUCCESS;
    }
    dtStatus decompress(const unsigned char* compressed, const int compressedSize, unsigned char* buffer,
                        const int maxBufferSize, int* bufferSize) override {
        if (compressedSize > maxBufferSize) return DT_FAILURE | DT_BUFFER_TOO_SMALL;
        std::memcpy(buffer, compressed, static_cast<size_t>(compressedSize));
        *bufferSize = compressedSize;
        return DT_SUCCESS;
    }
};

// Every polygon the tile cache makes is ground to walk on.
struct WalkableProcess : dtTileCacheMeshProcess {
    void process(dtNavMeshCreateParams* params, unsigned char* polyAreas,
                 unsigned short* polyFlags) override {
        for (int i = 0; i < params->polyCount; ++i) {
            // The cache's own walkable mark is turned into area 0, plain ground in the filter's
            // cost table, which has the default cost of 1.
            if (polyAreas[i] == DT_TILECACHE_WALKABLE_AREA) polyAreas[i] = 0;
            polyFlags[i] = kWalkFlag;
        }
    }
};

// Recast's log goes to ours.
struct NavContext : rcContext {
    NavContext() : rcContext(true) {}
    void doLog(const rcLogCategory category, const char* msg, const int) override {
        // Progress messages are dropped, since a build would write several per tile. Warnings and
        // errors get through.
        if (category != RC_LOG_PROGRESS) Log::Print("Navigation mesh: {}", msg);
    }
};

glm::vec3 V(const float* p) {
    return {p[0], p[1], p[2]};
}

// Heading about +y in radians, taken from where local +z points: facing +z gives 0, facing +x
// gives half pi. FrameStep measures walking directions the same way, so the two can be subtracted.
float YawOf(const Transform* t) {
    const glm::vec3 f = t->rotation() * glm::vec3(0, 0, 1);
    return std::atan2(f.x, f.z);
}

// Smallest power of two that is not below v: 5 gives 8, 8 stays 8, and 0 gives 1.
unsigned NextPow2(unsigned v) {
    unsigned p = 1;
    while (p < v) p <<= 1;
    return p;
}
// Rounded down: 64 gives 6, 5 gives 2, and 0 gives 0. Build feeds it powers of two, where the
// result is exact.
unsigned Log2(unsigned v) {
    unsigned r = 0;
    while (v >>= 1) ++r;
    return r;
}

}  // namespace

// Owns the Detour objects. The cache keeps pointers to alloc, compressor and process, so these
// have to live as long as it does; the destructor frees the cache in its body, before the members
// go.
struct NavMeshSystem::Impl {
    NavContext ctx;
    PlainCompressor compressor;
    WalkableProcess process;
    dtTileCacheAlloc alloc;
    dtNavMesh* mesh = nullptr;
    dtTileCache* cache = nullptr;
    dtNavMeshQuery* query = nullptr;
    dtCrowd* crowd = nullptr;  // the main crowd
    dtCrowd* apart = nullptr;  // the agents that walk apart from it (NavMeshAgent::separateCrowd)
    dtQueryFilter filter;
    float bmin[3] = {}, bmax[3] = {};
    // Set by Build before it makes the crowds and kept afterwards, so a crowd made later by
    // GrowCrowd has the same limits as the one it replaces.
    float crowdRadius = 2.0f;  // the largest agent radius the crowd is set up for

    // A crowd of the given room on the mesh, with our avoidance settings and filter.
    dtCrowd* MakeCrowd(int capacity) const {
        dtCrowd* c = dtAllocCrowd();
        if (!c || !c->init(capacity, crowdRadius, mesh)) {
            // dtFreeCrowd takes null, so this covers both a failed allocation and a failed init.
            dtFreeCrowd(c);
            return nullptr;
        }
        // Starts from Detour's own preset 0 and changes only these values. Agents are set up with
        // avoidance type 0 and filter type 0 in SyncAgentParams, so slot 0 is the one to fill for
        // both.
        dtObstacleAvoidanceParams oap = *c->getObstacleAvoidanceParams(0);
        oap.velBias = 0.5f;
        oap.adaptiveDivs = 7;
        oap.adaptiveRings = 2;
        oap.adaptiveDepth = 3;
        c->setObstacleAvoidanceParams(0, &oap);
        *c->getEditableFilter(0) = filter;
        return c;
    }

    Impl() {
        filter.setIncludeFlags(kWalkFlag);
        filter.setExcludeFlags(0);
    }
    ~Impl() { Free(); }
    // The crowd an agent was put in (null when it is in none).
    dtCrowd* CrowdOf(const NavMeshAgent* a) const;
    // Crowds and query hold pointers to the mesh, so they go before it. The pointers are nulled
    // because Build calls this on a failure and the destructor calls it again, and because other
    // methods read null as "nothing built".
    void Free() {
        dtFreeCrowd(crowd);
        dtFreeCrowd(apart);
        dtFreeNavMeshQuery(query);
        dtFreeTileCache(cache);
        dtFreeNavMesh(mesh);
        crowd = nullptr;
        apart = nullptr;
        query = nullptr;
        cache = nullptr;
        mesh = nullptr;
    }
    // Brings pending obstacle changes into the mesh (the tile cache rebuilds one tile per call).
    // Only when obstacles changed: an update walks every obstacle slot of the cache.
    void Flush() {
        if (!cache || !mesh || !obstaclesChanged) return;
        // The bound keeps one frame from rebuilding without end. If 256 tiles are not enough,
        // obstaclesChanged stays set and the next Flush carries on from there.
        for (int i = 0; i < 256; ++i) {
            bool upToDate = false;
            cache->update(0.0f, mesh, &upToDate);
            if (upToDate) {
                obstaclesChanged = false;
                break;
            }
        }
    }
    // Set before each add or remove request to the cache; cleared only when the cache reports that
    // nothing is waiting.
    bool obstaclesChanged = false;
    // Nearest mesh point, searching wider and wider boxes up to maxDist.
    bool Nearest(const glm::vec3& p, float maxDist, dtPolyRef& ref, glm::vec3& out) const {
        // The point handed back lies inside the search box, which is not the same as within
        // maxDist: a caller that needs the true distance has to measure it.
        if (!query) return false;
        // Small boxes come first because they touch few tiles. With maxDist 4 the half sizes tried
        // are 0.5, 2 and 4, then it stops; with a huge maxDist the last try is 128, so ground
        // farther off than that is not found.
        for (float ext : {0.5f, 2.0f, 8.0f, 32.0f, 128.0f}) {
            const float e = std::min(ext, maxDist);
            // The box reaches at least 2 up and down even in the narrowest search, so a point at
            // hip height still finds the ground below it.
            const float half[3] = {e, std::max(e, 2.0f), e};
            float pt[3];
            dtPolyRef r = 0;
            // Detour reports success with a zero polygon when the box holds no ground, so the
            // status alone is not enough.
            if (dtStatusSucceed(query->findNearestPoly(&p.x, half, &filter, &r, pt)) && r) {
                ref = r;
                out = V(pt);
                return true;
            }
            if (e >= maxDist) break;
        }
        return false;
    }
};

// Goes by placedApart_, not by separateCrowd: the setting may have been switched since, while
// crowdIndex_ still counts slots in the old crowd. An agent without a slot still gets a crowd
// here, so callers check crowdIndex_ too.
dtCrowd* NavMeshSystem::Impl::CrowdOf(const NavMeshAgent* a) const {
    return a->placedApart_ ? apart : crowd;
}

// ---------------------------------------------------------------- the system

NavMeshSystem::NavMeshSystem() : impl_(std::make_unique<Impl>()) {}

// Components can outlive the system. Clearing their pointers keeps their OnDisable and destructors
// from calling into it, and the slots and refs mean nothing once the crowds and the cache are
// gone.
NavMeshSystem::~NavMeshSystem() {
    for (NavMeshAgent* a : agents_) {
        a->system_ = nullptr;
        a->crowdIndex_ = -1;
    }
    for (NavMeshObstacle* o : obstacles_) {
        o->system_ = nullptr;
        o->refs_.clear();
    }
}

// Makes the system on first use, so enabling the first agent or obstacle in a scene is enough.
// Null comes back for a null scene.
NavMeshSystem* NavMeshSystem::Of(Scene* scene) {
    if (!scene) return nullptr;
    if (auto* s = scene->GetSystem<NavMeshSystem>()) return s;
    return scene->AddSystem<NavMeshSystem>();
}

// Null until a Build succeeds. The mesh is replaced by each Build, so the pointer must not be kept
// across one.
dtNavMesh* NavMeshSystem::detourMesh() const {
    return impl_->mesh;
}
// Valid only until the next Build or until the crowd grows, since GrowCrowd frees the old crowd
// and puts a new one in its place.
dtCrowd* NavMeshSystem::detourCrowd() const {
    return impl_->crowd;
}

// The corners may come in any order; they are sorted per axis. Like the static obstacles, a box
// takes effect at the next Build.
void NavMeshSystem::AddWalkableBox(glm::vec3 min, glm::vec3 max) {
    walkable_.emplace_back(glm::min(min, max), glm::max(min, max));
}

// The yaw is stored in radians, and negative half sizes are made positive so that the later corner
// and height sums hold.
void NavMeshSystem::AddStaticObstacle(glm::vec3 centre, glm::vec3 halfExtents, float yawDegrees) {
    staticObstacles_.push_back({centre, glm::abs(halfExtents), glm::radians(yawDegrees)});
}

// Empties only the declared input. The mesh already built stays in use until the next Build.
void NavMeshSystem::ClearGeometry() {
    walkable_.clear();
    staticObstacles_.clear();
}

// Starts from nothing each time. When it returns false the Detour objects are freed and built_ is
// false, while agents and obstacles stay registered for a later try.
bool NavMeshSystem::Build() {
    // Take everything off the old mesh first.
    for (NavMeshAgent* a : agents_) UnplaceAgent(a);
    // The refs are dropped without removing the obstacles one by one, because the cache that gave
    // them out is freed next.
    for (NavMeshObstacle* o : obstacles_) o->refs_.clear();
    impl_->Free();
    built_ = false;
    if (walkable_.empty()) {
        Log::Print("Navigation mesh: no walkable ground declared");
        return false;
    }
    // Written as "not greater than zero" so that a NaN size is turned away too. The upper tile
    // limit comes from the layer header below, which stores widths and heights in single bytes.
    if (!(cellSize > 0.0f) || !(cellHeight > 0.0f) || tileSize < 8 || tileSize > 255 || maxAgents < 1) {
        Log::Print("Navigation mesh: bad build settings");
        return false;
    }

    // Input triangles: the top face of each walkable box.
    std::vector<float> verts;
    std::vector<int> tris;
    // Turned inside out on purpose, so the first box sets both ends.
    glm::vec3 lo(1e30f), hi(-1e30f);
    for (auto& [mn, mx] : walkable_) {
        // Index of this box's first vertex. The second box starts at 4, so its triangles are 4, 5,
        // 6 and 4, 6, 7. The winding makes the faces point up.
        const int base = static_cast<int>(verts.size() / 3);
        const float y = mx.y;
        for (glm::vec3 p : {glm::vec3(mn.x, y, mn.z), glm::vec3(mn.x, y, mx.z), glm::vec3(mx.x, y, mx.z),
                            glm::vec3(mx.x, y, mn.z)})
            verts.insert(verts.end(), {p.x, p.y, p.z});
        tris.insert(tris.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
        lo = glm::min(lo, glm::vec3(mn.x, y, mn.z));
        hi = glm::max(hi, glm::vec3(mx.x, y, mx.z));
    }
    const int nverts = static_cast<int>(verts.size() / 3), ntris = static_cast<int>(tris.size() / 3);
    // The faces are level, so they are marked walkable directly and no slope test is needed.
    std::vector<unsigned char> triAreas(static_cast<size_t>(ntris), RC_WALKABLE_AREA);
    // Level ground alone would give bounds of no height. The margins leave room below it and an
    // agent's headroom above it.
    lo.y -= 1.0f;
    hi.y += agentHeight + 1.0f;
    std::memcpy(impl_->bmin, &lo.x, sizeof impl_->bmin);
    std::memcpy(impl_->bmax, &hi.x, sizeof impl_->bmax);

    // Sizes in voxels, rounded to the strict side: height and radius up, climb down. With cells
    // 0.25 high, a height of 1.8 becomes 8 and a climb of 0.4 becomes 1.
    const int walkableHeight = static_cast<int>(std::ceil(agentHeight / cellHeight));
    const int walkableClimb = static_cast<int>(std::floor(agentMaxClimb / cellHeight));
    const int walkableRadius = static_cast<int>(std::ceil(agentRadius / cellSize));
    // Each tile is rasterised with a rim of its neighbours' ground. Without it the erosion would
    // take the tile's own border for an edge and leave gaps between tiles.
    const int border = walkableRadius + 3;
    int gw = 0, gh = 0;
    rcCalcGridSize(impl_->bmin, impl_->bmax, cellSize, &gw, &gh);
    const int ts = tileSize;
    // Rounded up so that a part tile at the far side is covered: 100 cells in tiles of 48 give
    // (100 + 47) / 48 = 3 tiles.
    const int tw = (gw + ts - 1) / ts, th = (gh + ts - 1) / ts;

    dtTileCacheParams tcp{};
    std::memcpy(tcp.orig, impl_->bmin, sizeof tcp.orig);
    tcp.cs = cellSize;
    tcp.ch = cellHeight;
    tcp.width = ts;
    tcp.height = ts;
    // The cache wants these three in world units, not in the voxel counts used by the Recast
    // calls.
    tcp.walkableHeight = agentHeight;
    tcp.walkableRadius = agentRadius;
    tcp.walkableClimb = agentMaxClimb;
    tcp.maxSimplificationError = 1.3f;
    tcp.maxTiles = tw * th * kLayersPerTile;
    // At least one slot, even when no obstacles are asked for.
    tcp.maxObstacles = std::max(1, maxObstacles);
    impl_->cache = dtAllocTileCache();
    if (!impl_->cache ||
        dtStatusFailed(impl_->cache->init(&tcp, &impl_->alloc, &impl_->compressor, &impl_->process))) {
        Log::Print("Navigation mesh: tile cache set-up failed");
        impl_->Free();
        return false;
    }

    // Tile and polygon numbers share 22 bits of a polygon reference; the mesh needs the rest of
    // the 32 for its salt. A grid of 3 by 3 tiles with 4 layers makes 36, rounded to 64, so 6 bits
    // go to tiles and 16 to polygons.
    const unsigned tileBits = std::min(Log2(NextPow2(static_cast<unsigned>(tw * th * kLayersPerTile))), 14u);
    const unsigned polyBits = 22u - tileBits;
    dtNavMeshParams np{};
    std::memcpy(np.orig, impl_->bmin, sizeof np.orig);
    np.tileWidth = static_cast<float>(ts) * cellSize;
    np.tileHeight = static_cast<float>(ts) * cellSize;
    np.maxTiles = 1 << tileBits;
    np.maxPolys = 1 << polyBits;
    impl_->mesh = dtAllocNavMesh();
    if (!impl_->mesh || dtStatusFailed(impl_->mesh->init(&np))) {
        Log::Print("Navigation mesh: Detour mesh set-up failed");
        impl_->Free();
        return false;
    }

    // Rasterise tile by tile into the cache's layers.
    NavContext& ctx = impl_->ctx;
    // All layers go into the cache first; the mesh tiles are made from them in a second pass
    // below.
    for (int ty = 0; ty < th; ++ty)
        for (int tx = 0; tx < tw; ++tx) {
            float tbmin[3] = {impl_->bmin[0] + static_cast<float>(tx * ts) * cellSize, impl_->bmin[1],
                              impl_->bmin[2] + static_cast<float>(ty * ts) * cellSize};
            float tbmax[3] = {impl_->bmin[0] + static_cast<float>((tx + 1) * ts) * cellSize, impl_->bmax[1],
                              impl_->bmin[2] + static_cast<float>((ty + 1) * ts) * cellSize};
            // The rim is added on x and z only. With tiles of 48 cells and a border of 5 the field
            // is 58 cells wide, which matches size below.
            tbmin[0] -= static_cast<float>(border) * cellSize;
            tbmin[2] -= static_cast<float>(border) * cellSize;
            tbmax[0] += static_cast<float>(border) * cellSize;
            tbmax[2] += static_cast<float>(border) * cellSize;
            const int size = ts + border * 2;

            // The Recast objects are held with their own free functions, so the early returns
            // below release them.
            std::unique_ptr<rcHeightfield, void (*)(rcHeightfield*)> solid(rcAllocHeightfield(),
                                                                           rcFreeHeightField);
            if (!solid ||
                !rcCreateHeightfield(&ctx, *solid, size, size, tbmin, tbmax, cellSize, cellHeight)) {
                impl_->Free();
                return false;
            }
            if (!rcRasterizeTriangles(&ctx, verts.data(), nverts, tris.data(), triAreas.data(), ntris, *solid,
                                      walkableClimb)) {
                impl_->Free();
                return false;
            }
            // The order matters: the first filter can make spans walkable again, so it has to run
            // before the ledge filter, or it would undo part of that one's work.
            rcFilterLowHangingWalkableObstacles(&ctx, walkableClimb, *solid);
            rcFilterLedgeSpans(&ctx, walkableHeight, walkableClimb, *solid);
            rcFilterWalkableLowHeightSpans(&ctx, walkableHeight, *solid);
            std::unique_ptr<rcCompactHeightfield, void (*)(rcCompactHeightfield*)> chf(
                rcAllocCompactHeightfield(), rcFreeCompactHeightfield);
            if (!chf || !rcBuildCompactHeightfield(&ctx, walkableHeight, walkableClimb, *solid, *chf)) {
                impl_->Free();
                return false;
            }
            // Static obstacles are cut out before the erosion, so the mesh keeps the agent radius
            // from them as it does from the edges. Everything under an obstacle down to an agent's
            // height below it is blocked too.
            for (const Box& b : staticObstacles_) {
                const float c = std::cos(b.yaw), s = std::sin(b.yaw);
                float poly[12];
                // The second component holds local z. Only x and z of the outline count for the
                // marking; the height range is passed separately.
                const glm::vec2 corners[4] = {{-b.half.x, -b.half.z},
                                              {b.half.x, -b.half.z},
                                              {b.half.x, b.half.z},
                                              {-b.half.x, b.half.z}};
                for (int k = 0; k < 4; ++k) {
                    // Turn about +y by the yaw: local +z goes to (sin, cos).
                    const glm::vec2 q = corners[k];
                    poly[k * 3 + 0] = b.centre.x + q.x * c + q.y * s;
                    poly[k * 3 + 1] = b.centre.y;
                    poly[k * 3 + 2] = b.centre.z - q.x * s + q.y * c;
                }
                // With the centre at y 1, half height 0.5 and an agent 1.8 tall, ground from -1.3
                // to 1.5 is blocked. Ground at 0 is therefore closed although the box starts at
                // 0.5.
                rcMarkConvexPolyArea(&ctx, poly, 4, b.centre.y - b.half.y - agentHeight,
                                     b.centre.y + b.half.y, RC_NULL_AREA, *chf);
            }
            if (!rcErodeWalkableArea(&ctx, walkableRadius, *chf)) {
                impl_->Free();
                return false;
            }
            std::unique_ptr<rcHeightfieldLayerSet, void (*)(rcHeightfieldLayerSet*)> lset(
                rcAllocHeightfieldLayerSet(), rcFreeHeightfieldLayerSet);
            // Ground that lies above other ground is split into flat layers here, and the rim is
            // cut off again, so a layer is one tile wide.
            if (!lset || !rcBuildHeightfieldLayers(&ctx, *chf, border, walkableHeight, *lset)) {
                impl_->Free();
                return false;
            }
            // Layers past the fourth are left out, because the room for tiles was worked out with
            // that number.
            for (int i = 0; i < std::min(lset->nlayers, kLayersPerTile); ++i) {
                const rcHeightfieldLayer& layer = lset->layers[i];
                dtTileCacheLayerHeader header{};
                header.magic = DT_TILECACHE_MAGIC;
                header.version = DT_TILECACHE_VERSION;
                header.tx = tx;
                header.ty = ty;
                header.tlayer = i;
                dtVcopy(header.bmin, layer.bmin);
                dtVcopy(header.bmax, layer.bmax);
                // These fit into a byte because a layer is at most tileSize cells wide and that
                // was limited to 255 above.
                header.width = static_cast<unsigned char>(layer.width);
                header.height = static_cast<unsigned char>(layer.height);
                header.minx = static_cast<unsigned char>(layer.minx);
                header.maxx = static_cast<unsigned char>(layer.maxx);
                header.miny = static_cast<unsigned char>(layer.miny);
                header.maxy = static_cast<unsigned char>(layer.maxy);
                header.hmin = static_cast<unsigned short>(layer.hmin);
                header.hmax = static_cast<unsigned short>(layer.hmax);
                unsigned char* data = nullptr;
                int dataSize = 0;
                if (dtStatusFailed(dtBuildTileCacheLayer(&impl_->compressor, &header, layer.heights,
                                                         layer.areas, layer.cons, &data, &dataSize))) {
                    Log::Print("Navigation mesh: layer build failed");
                    impl_->Free();
                    return false;
                }
                // With the free-data flag the cache takes over the buffer, but only if the call
                // succeeds. On failure it is still ours and has to be freed here.
                if (dtStatusFailed(
                        impl_->cache->addTile(data, dataSize, DT_COMPRESSEDTILE_FREE_DATA, nullptr))) {
                    dtFree(data);
                    Log::Print("Navigation mesh: too many tiles");
                    impl_->Free();
                    return false;
                }
            }
        }
    // Makes the polygons of each layer at the tile. WalkableProcess runs inside this call and
    // flags them, so the query filter accepts them.
    for (int ty = 0; ty < th; ++ty)
        for (int tx = 0; tx < tw; ++tx) impl_->cache->buildNavMeshTilesAt(tx, ty, impl_->mesh);

    impl_->query = dtAllocNavMeshQuery();
    // The node count limits how far one search can spread. A search that runs out ends short of
    // the goal, which the callers see as no way there.
    if (!impl_->query || dtStatusFailed(impl_->query->init(impl_->mesh, 4096))) {
        impl_->Free();
        return false;
    }
    float maxRadius = agentRadius;
    int count = 0, apartCount = 0;
    for (NavMeshAgent* a : agents_) {
        maxRadius = std::max(maxRadius, a->radius);
        (a->separateCrowd ? apartCount : count) += 1;
    }
    // Twice the largest radius, and at least 2, so agents can be made larger later without a new
    // Build: a radius of 0.4 gives 2, a radius of 1.5 gives 3.
    impl_->crowdRadius = std::max(maxRadius, 1.0f) * 2.0f;
    // Rounded up to a power of two, then held to maxAgents: a start of 16 with 20 agents
    // registered gives 32. GrowCrowd doubles from there.
    const int room =
        static_cast<int>(NextPow2(static_cast<unsigned>(std::max({crowdStartCapacity, count, 1}))));
    impl_->crowd = impl_->MakeCrowd(std::min(room, maxAgents));
    // The few that walk apart get a small crowd of their own, grown like the main one.
    const int apartRoom = static_cast<int>(NextPow2(static_cast<unsigned>(std::max(apartCount, 4))));
    impl_->apart = impl_->MakeCrowd(std::min(apartRoom, maxAgents));
    if (!impl_->crowd || !impl_->apart) {
        Log::Print("Navigation mesh: crowd set-up failed");
        impl_->Free();
        return false;
    }
    // Has to be set before the placing below, since PlaceObstacle and PlaceAgent do nothing while
    // it is false.
    built_ = true;

    // Obstacles go in and are flushed before the agents, so that no agent is set down on ground
    // about to be cut away.
    for (NavMeshObstacle* o : obstacles_) PlaceObstacle(o);
    impl_->Flush();
    for (NavMeshAgent* a : agents_) PlaceAgent(a, a->transform()->position());
    return true;
}

// On false, out is left as it was.
bool NavMeshSystem::SamplePosition(glm::vec3 p, glm::vec3& out, float maxDist) const {
    impl_->Flush();  // obstacles switched this frame count already
    dtPolyRef ref = 0;
    glm::vec3 q;
    if (!(maxDist > 0.0f) || !impl_->Nearest(p, maxDist, ref, q)) return false;
    // The search uses a box, so its find can be farther off than asked: with maxDist 1 a point in
    // the corner of the box is about 1.41 away on the flat.
    if (glm::length(q - p) > maxDist) return false;
    out = q;
    return true;
}

// Walking length between the two points after each is moved to the mesh, or -1 when one has no
// ground in reach or no way joins them. The corners include both ends, and corners may be null.
float NavMeshSystem::CalculatePath(glm::vec3 from, glm::vec3 to, std::vector<glm::vec3>* corners) const {
    if (corners) corners->clear();
    impl_->Flush();
    dtPolyRef a = 0, b = 0;
    glm::vec3 pa, pb;
    if (!impl_->Nearest(from, 4.0f, a, pa) || !impl_->Nearest(to, 4.0f, b, pb)) return -1.0f;
    dtPolyRef path[kMaxPathPolys];
    int n = 0;
    const dtStatus st = impl_->query->findPath(a, b, &pa.x, &pb.x, &impl_->filter, path, &n, kMaxPathPolys);
    // Detour calls it a success when the path only gets near the goal. Only a path whose last
    // polygon is the goal's counts.
    if (dtStatusFailed(st) || n == 0 || path[n - 1] != b) return -1.0f;
    float pts[kMaxPathPolys * 3];
    int np = 0;
    impl_->query->findStraightPath(&pa.x, &pb.x, path, n, pts, nullptr, nullptr, &np, kMaxPathPolys);
    float len = 0.0f;
    for (int i = 0; i < np; ++i) {
        if (corners) corners->push_back(V(&pts[i * 3]));
        // The first point has nothing before it, so the sum starts at the second.
        if (i > 0) len += glm::length(V(&pts[i * 3]) - V(&pts[(i - 1) * 3]));
    }
    return len;
}

// Adding twice has no effect. Before a Build the agent is only listed; Build places it.
void NavMeshSystem::AddAgent(NavMeshAgent* a) {
    if (std::find(agents_.begin(), agents_.end(), a) != agents_.end()) return;
    agents_.push_back(a);
    a->system_ = this;
    if (built_) PlaceAgent(a, a->transform()->position());
}

// The slot is given back while the agent is still ours. Clearing system_ keeps the agent's
// destructor from removing it a second time.
void NavMeshSystem::RemoveAgent(NavMeshAgent* a) {
    UnplaceAgent(a);
    agents_.erase(std::remove(agents_.begin(), agents_.end(), a), agents_.end());
    a->system_ = nullptr;
}

// Copies the agent's settings to its crowd slot, but only when something differs from what was
// last sent, because this runs for each placed agent in each frame. PlaceAgent forces it, since a
// new slot holds only makeshift values.
void NavMeshSystem::SyncAgentParams(NavMeshAgent* a, bool force) {
    dtCrowd* crowd = impl_->CrowdOf(a);
    if (a->crowdIndex_ < 0 || !crowd) return;
    // An agent with nowhere to go does not sample velocities around the others (the costliest part of
    // the crowd's update, for the customers waiting at cars and the idle staff); it is still pushed
    // apart from those who walk into it.
    const bool avoid =
        a->avoidOthers && crowd->getAgent(a->crowdIndex_)->targetState != DT_CROWDAGENT_TARGET_NONE;
    // The avoidance flag is compared as well, so starting to walk or losing the target sends the
    // settings again though no field of the agent was touched.
    if (!force && a->appliedSpeed_ == a->speed && a->appliedAccel_ == a->acceleration &&
        a->appliedRadius_ == a->radius && a->appliedHeight_ == a->height && a->appliedAvoid_ == avoid)
        return;
    dtCrowdAgentParams p{};
    // Lower bounds keep an agent from having no size, and the ranges below scale with it: a radius
    // of 0.4 looks 4.8 around for others.
    p.radius = std::max(0.05f, a->radius);
    p.height = std::max(0.1f, a->height);
    p.maxAcceleration = std::max(0.0f, a->acceleration);
    p.maxSpeed = std::max(0.0f, a->speed);
    p.collisionQueryRange = p.radius * 12.0f;
    p.pathOptimizationRange = p.radius * 30.0f;
    p.updateFlags = DT_CROWD_ANTICIPATE_TURNS | DT_CROWD_OPTIMIZE_VIS | DT_CROWD_OPTIMIZE_TOPO;
    if (a->avoidOthers) p.updateFlags |= DT_CROWD_SEPARATION;
    if (avoid) p.updateFlags |= DT_CROWD_OBSTACLE_AVOIDANCE;
    p.obstacleAvoidanceType = 0;
    p.separationWeight = 2.0f;
    p.queryFilterType = 0;
    p.userData = a;
    crowd->updateAgentParameters(a->crowdIndex_, &p);
    // The raw values are remembered, not the limited ones. A radius of 0 is sent as 0.05 but kept
    // as 0; otherwise it would look changed in each frame.
    a->appliedSpeed_ = a->speed;
    a->appliedAccel_ = a->acceleration;
    a->appliedRadius_ = a->radius;
    a->appliedHeight_ = a->height;
    a->appliedAvoid_ = avoid;
}

// Gives the agent a fresh slot at the mesh point nearest to where, then takes up its goal again.
// With no ground near or no room in the crowd, crowdIndex_ stays -1 and FrameStep passes the agent
// over.
void NavMeshSystem::PlaceAgent(NavMeshAgent* a, const glm::vec3& where) {
    UnplaceAgent(a);
    if (!built_) return;
    impl_->Flush();  // an obstacle lifted this frame no longer pushes the agent aside
    dtPolyRef ref = 0;
    glm::vec3 p;
    if (!impl_->Nearest(where, 1e4f, ref, p)) return;
    // Just enough to get a slot; SyncAgentParams overwrites these below.
    dtCrowdAgentParams params{};
    params.radius = 0.4f;
    params.height = 1.8f;
    params.collisionQueryRange = 4.0f;
    params.pathOptimizationRange = 10.0f;
    // Must come after UnplaceAgent, which needs the old value to find the old slot, and before
    // SyncAgentParams, which looks up the new crowd by it.
    a->placedApart_ = a->separateCrowd;
    // A reference to the pointer itself: GrowCrowd swaps the crowd behind it, and the second
    // addAgent has to go to the new one.
    dtCrowd*& crowd = a->placedApart_ ? impl_->apart : impl_->crowd;
    int idx = crowd->addAgent(&p.x, &params);
    if (idx < 0 && GrowCrowd(crowd)) idx = crowd->addAgent(&p.x, &params);
    if (idx < 0) {
        Log::Print("Navigation: crowd is full ({} agents)", maxAgents);
        return;
    }
    a->crowdIndex_ = idx;
    SyncAgentParams(a, true);
    // FrameStep compares the transform with this to tell a move made by game code from our own
    // writing.
    a->lastWritten_ = p;
    if (a->updatePosition) a->transform()->SetPosition(p);
    // The new slot knows no target, so the goal is asked for again. Agents that are stopped or
    // have arrived stay standing.
    if (a->hasTarget_ && !a->stopped_ && !a->arrived_) {
        dtPolyRef tref = 0;
        glm::vec3 tp;
        if (impl_->Nearest(a->destination_, 1e4f, tref, tp)) crowd->requestMoveTarget(idx, tref, &tp.x);
    }
}

// Number of slots, free ones included, not the number of agents walking.
int NavMeshSystem::crowdCapacity() const {
    return impl_->crowd ? impl_->crowd->getAgentCount() : 0;
}

// Replaces the crowd by one with twice the slots, up to maxAgents: 16 becomes 32, or 24 if that is
// the limit. The old crowd is freed only at the end, so a false return leaves it in use and
// unharmed.
bool NavMeshSystem::GrowCrowd(dtCrowd*& which) {
    dtCrowd* old = which;
    const int oldRoom = old ? old->getAgentCount() : 0;
    if (!old || oldRoom >= maxAgents) return false;
    dtCrowd* grown = impl_->MakeCrowd(std::min(oldRoom * 2, maxAgents));
    if (!grown) return false;
    // Every agent goes into the same slot as before (free slots are held by stand-ins until all are
    // in), so the crowd walks them in the same order, and takes over its walk: corridor, corners,
    // local boundary, speeds, goal. A path still being searched for is asked for again.
    std::vector<int> standIns;
    for (int i = 0; i < oldRoom; ++i) {
        const dtCrowdAgent* o = old->getAgent(i);
        // A crowd fills its first free slot, so adding in order gives each agent its old number.
        // The agents' crowdIndex_ and the neighbour lists copied below are such numbers and stay
        // right only because of this.
        const int k = grown->addAgent(o->active ? o->npos : impl_->bmin, &o->params);
        if (k != i) {
            Log::Print("Navigation: the crowd could not grow");
            dtFreeCrowd(grown);
            return false;
        }
        if (!o->active) {
            standIns.push_back(k);
            continue;
        }
        dtCrowdAgent* n = grown->getEditableAgent(k);
        n->state = o->state;
        n->partial = o->partial;
        // The reset sets the position, then setCorridor puts in the old path and its target.
        n->corridor.reset(o->corridor.getFirstPoly(), o->corridor.getPos());
        n->corridor.setCorridor(o->corridor.getTarget(), o->corridor.getPath(), o->corridor.getPathCount());
        // The boundary holds only plain arrays but forbids copying; it is kept as it was, since
        // Detour refreshes it only after the agent has moved on a way.
        std::memcpy(static_cast<void*>(&n->boundary), static_cast<const void*>(&o->boundary),
                    sizeof(dtLocalBoundary));
        n->topologyOptTime = o->topologyOptTime;
        n->nneis = o->nneis;
        std::memcpy(n->neis, o->neis, sizeof(n->neis));
        n->desiredSpeed = o->desiredSpeed;
        dtVcopy(n->disp, o->disp);
        dtVcopy(n->dvel, o->dvel);
        dtVcopy(n->nvel, o->nvel);
        dtVcopy(n->vel, o->vel);
        n->ncorners = o->ncorners;
        std::memcpy(n->cornerVerts, o->cornerVerts, sizeof(n->cornerVerts));
        std::memcpy(n->cornerFlags, o->cornerFlags, sizeof(n->cornerFlags));
        std::memcpy(n->cornerPolys, o->cornerPolys, sizeof(n->cornerPolys));
        n->targetState = o->targetState;
        n->targetRef = o->targetRef;
        dtVcopy(n->targetPos, o->targetPos);
        n->targetReplan = o->targetReplan;
        n->targetReplanTime = o->targetReplanTime;
        // A path request lives in the queue of the crowd that made it and dies with the old one.
        // Those that were waiting go back to the state in which the new crowd asks by itself.
        n->targetPathqRef = DT_PATHQ_INVALID;
        if (o->targetState == DT_CROWDAGENT_TARGET_WAITING_FOR_PATH)
            n->targetState = DT_CROWDAGENT_TARGET_WAITING_FOR_QUEUE;
    }
    for (int k : standIns) grown->removeAgent(k);
    dtFreeCrowd(old);
    // which is the pointer held in Impl, so from here the lookups through CrowdOf find the new
    // crowd.
    which = grown;
    return true;
}

// Leaves the goal fields alone, which is what lets PlaceAgent resume the walk. Without a slot it
// does nothing.
void NavMeshSystem::UnplaceAgent(NavMeshAgent* a) {
    if (dtCrowd* crowd = impl_->CrowdOf(a); a->crowdIndex_ >= 0 && crowd) crowd->removeAgent(a->crowdIndex_);
    a->crowdIndex_ = -1;
}

void NavMeshSystem::AddObstacle(NavMeshObstacle* o) {
    if (std::find(obstacles_.begin(), obstacles_.end(), o) != obstacles_.end()) return;
    obstacles_.push_back(o);
    o->system_ = this;
    if (built_) PlaceObstacle(o);
}

void NavMeshSystem::RemoveObstacle(NavMeshObstacle* o) {
    UnplaceObstacle(o);
    obstacles_.erase(std::remove(obstacles_.begin(), obstacles_.end(), o), obstacles_.end());
    o->system_ = nullptr;
}

// Takes away the old pieces, then puts the box down where the object stands now. The mesh itself
// changes at the next Flush.
void NavMeshSystem::PlaceObstacle(NavMeshObstacle* o) {
    UnplaceObstacle(o);
    const Transform* t = o->transform();
    const glm::mat4& m = t->localToWorldMatrix();
    // The state is noted before the early return below, so that an obstacle that does not carve is
    // not taken for changed in each UpdateObstacles.
    o->placedMatrix_[0] = glm::vec3(m[0]);
    o->placedMatrix_[1] = glm::vec3(m[2]);
    o->placedMatrix_[2] = glm::vec3(m[3]);
    o->placedCarving_ = o->carving;
    o->placedCenter_ = o->center;
    o->placedSize_ = o->size;
    if (!built_ || !o->carving) return;
    const glm::vec3 c = t->TransformPoint(o->center);
    const glm::vec3 half = glm::abs(o->size * t->lossyScale()) * 0.5f;
    // The tile cache cuts the box as it is, so widen it by the agents' radius; and reach down an
    // agent's height, so a car body standing on wheels still blocks the ground under it.
    const float h[3] = {half.x + agentRadius, half.y + 0.5f * agentHeight, half.z + agentRadius};
    // Half an agent's height is added to the half height and the centre drops by the same, so the
    // top stays and only the underside moves: half height 0.5 at y 1 with an agent of 1.8 spans
    // -1.3 to 1.5.
    const float centre[3] = {c.x, c.y - 0.5f * agentHeight, c.z};
    // Only the heading is used, so the box cut from the mesh stands upright even when the object
    // is tilted.
    const float yaw = YawOf(t);
    // A tile cache obstacle may touch only a few tiles; a long box goes in as pieces of at most
    // half a tile along each side.
    const float tileWorld = static_cast<float>(tileSize) * cellSize;
    // With tiles 12 wide a piece may be 6 long: a half length of 7 gives 14 / 6, rounded up to 3
    // pieces.
    const int nx = std::max(1, static_cast<int>(std::ceil(2.0f * h[0] / (0.5f * tileWorld))));
    const int nz = std::max(1, static_cast<int>(std::ceil(2.0f * h[2] / (0.5f * tileWorld))));
    // The box's own x and z directions on the ground, used to step from piece to piece along the
    // turned box.
    const glm::vec3 ax(std::cos(yaw), 0.0f, -std::sin(yaw)), az(std::sin(yaw), 0.0f, std::cos(yaw));
    const float ph[3] = {h[0] / static_cast<float>(nx), h[1], h[2] / static_cast<float>(nz)};
    for (int i = 0; i < nx; ++i)
        for (int k = 0; k < nz; ++k) {
            // Centres of the pieces along the box: for a half length of 7 in 3 pieces they are at
            // about -4.67, 0 and 4.67.
            const float ox = -h[0] + ph[0] * static_cast<float>(2 * i + 1);
            const float oz = -h[2] + ph[2] * static_cast<float>(2 * k + 1);
            const glm::vec3 pc = glm::vec3(centre[0], centre[1], centre[2]) + ax * ox + az * oz;
            dtObstacleRef ref = 0;
            // Set before the request, since the Flush in the full-queue case returns at once when
            // it is not set.
            impl_->obstaclesChanged = true;
            dtStatus st = impl_->cache->addBoxObstacle(&pc.x, ph, yaw, &ref);
            if (dtStatusDetail(st, DT_BUFFER_TOO_SMALL)) {
                impl_->Flush();  // the request queue is full: apply what waits, then ask again
                st = impl_->cache->addBoxObstacle(&pc.x, ph, yaw, &ref);
            }
            if (dtStatusFailed(st)) {
                Log::Print("Navigation: cannot add obstacle \"{}\" (too many obstacles?)",
                           o->gameObject()->name);
                // Only this piece is left out. The others still block, and refs_ holds just those
                // that went in.
                continue;
            }
            o->refs_.push_back(ref);
        }
}

// Removal is queued like adding, so the ground comes back at the next Flush. After Free there is
// no cache and the refs are simply forgotten.
void NavMeshSystem::UnplaceObstacle(NavMeshObstacle* o) {
    if (impl_->cache)
        for (dtObstacleRef ref : o->refs_) {
            impl_->obstaclesChanged = true;
            dtStatus st = impl_->cache->removeObstacle(ref);
            if (dtStatusDetail(st, DT_BUFFER_TOO_SMALL)) {
                impl_->Flush();
                impl_->cache->removeObstacle(ref);
            }
        }
    o->refs_.clear();
}

void NavMeshSystem::UpdateObstacles() {
    if (!built_) return;
    for (NavMeshObstacle* o : obstacles_) {
        // Moved, resized or switched between carving and not: put it down again.
        const glm::mat4& m = o->transform()->localToWorldMatrix();
        // Compared exactly, so even a tiny move puts the obstacle down again and has its tiles
        // rebuilt.
        if (glm::vec3(m[3]) != o->placedMatrix_[2] || glm::vec3(m[0]) != o->placedMatrix_[0] ||
            glm::vec3(m[2]) != o->placedMatrix_[1] || o->carving != o->placedCarving_ ||
            o->center != o->placedCenter_ || o->size != o->placedSize_)
            PlaceObstacle(o);
    }
    impl_->Flush();
}

// The order counts: obstacles first, so agents are placed on the mesh as it is now; then settings
// and moves made by code; then the crowds; last the results go to the transforms.
void NavMeshSystem::FrameStep(float dt) {
    if (!built_) return;
    UpdateObstacles();
    for (NavMeshAgent* a : agents_) {
        if (a->crowdIndex_ < 0) continue;
        // Switched between the crowds since it was put down: it moves over, keeping its goal.
        if (a->separateCrowd != a->placedApart_) PlaceAgent(a, a->transform()->position());
        // Checked again because PlaceAgent can leave the agent without a slot.
        if (a->crowdIndex_ < 0) continue;
        SyncAgentParams(a, false);
        // Moved by code since we last put it somewhere: it continues from there.
        if (a->updatePosition) {
            // With updatePosition off the transform is not ours to follow, so it is not compared.
            const glm::vec3 p = a->transform()->position();
            if (glm::any(glm::greaterThan(glm::abs(p - a->lastWritten_), glm::vec3(1e-3f)))) PlaceAgent(a, p);
        }
    }
    // Placing and settings above are still applied at a time step of zero; only the walking is
    // left out.
    if (!(dt > 0.0f)) return;  // time stands still
    // After any placing above, which may have grown a crowd. The main crowd moves first, then those
    // that walk apart; neither sees the other.
    impl_->crowd->update(dt, nullptr);
    impl_->apart->update(dt, nullptr);
    for (NavMeshAgent* a : agents_) {
        if (a->crowdIndex_ < 0) continue;
        dtCrowd* crowd = impl_->CrowdOf(a);
        const dtCrowdAgent* ag = crowd->getAgent(a->crowdIndex_);
        if (!ag || !ag->active) continue;
        const glm::vec3 p = V(ag->npos);
        a->lastWritten_ = p;
        // Arrived: stand still at the goal.
        if (a->hasTarget_ && !a->stopped_ && ag->targetState == DT_CROWDAGENT_TARGET_VALID) {
            const float left = a->remainingDistance();
            // Also there when it has come to rest just short of the end (walls keep the crowd a
            // hair away from a goal pressed against them).
            const bool resting = left <= 0.5f * a->radius && dtVlen(ag->vel) < 0.05f;
            // With no stopping distance set, 0.05 counts as there. An agent of radius 0.4 also
            // arrives when it is within 0.2 and slower than 0.05; otherwise it would push at a
            // wall without end.
            if (left <= std::max(a->stoppingDistance, kArriveDistance) || resting) {
                a->arrived_ = true;
                // Kept because the target is cleared next, after which the distance can no longer
                // be worked out from the path.
                a->arrivedDistance_ = left;
                crowd->resetMoveTarget(a->crowdIndex_);
                dtCrowdAgent* e = crowd->getEditableAgent(a->crowdIndex_);
                // Clearing the target alone would let it coast on. The zero speed also means that
                // it is not turned below in this frame.
                dtVset(e->vel, 0, 0, 0);
                dtVset(e->dvel, 0, 0, 0);
                dtVset(e->nvel, 0, 0, 0);
            }
        }
        if (!a->updatePosition) continue;
        Transform* t = a->transform();
        const glm::vec3 v = V(ag->vel);
        const float flat = std::sqrt(v.x * v.x + v.z * v.z);
        // Below this speed the direction is mostly jitter from being pushed, and the agent would
        // twitch.
        if (a->updateRotation && flat > 0.1f) {
            // The heading is read from the transform once after enabling and then kept here, so
            // the turning adds up without being read back from the rotation.
            if (!a->yawKnown_) {
                a->yaw_ = YawOf(t);
                a->yawKnown_ = true;
            }
            const float want = std::atan2(v.x, v.z);
            // Brings the turn into half a circle either way, so it takes the short side: from 170
            // to -170 degrees is -340, which becomes 20.
            float diff = std::remainder(want - a->yaw_, 2.0f * glm::pi<float>());
            // Most it may turn in this step: 120 degrees a second over 0.05 seconds is 6 degrees.
            const float most = glm::radians(a->angularSpeed) * dt;
            diff = std::clamp(diff, -most, most);
            a->yaw_ += diff;
            t->SetPositionAndRotation(p, glm::angleAxis(a->yaw_, glm::vec3(0, 1, 0)));
        } else {
            t->SetPosition(p);
        }
    }
}

void NavMeshSystem::OnObjectDestroyed(GameObject* /*go*/) {
    // Agents and obstacles leave in OnDisable, which runs before their object goes.
}

// ---------------------------------------------------------------- agents

NavMeshAgent::~NavMeshAgent() {
    // Does nothing after OnDisable or after the system is gone, as both clear system_.
    if (system_) system_->RemoveAgent(this);
}

void NavMeshAgent::OnEnable() {
    // The object may have been turned while disabled, so the heading is read afresh.
    yawKnown_ = false;
    NavMeshSystem::Of(scene())->AddAgent(this);
}

// The goal is kept, so an agent enabled again before it arrived sets off for the same place.
void NavMeshAgent::OnDisable() {
    if (system_) system_->RemoveAgent(this);
}

// Returns true only when the goal, moved to the mesh, can be reached from here. On a failed search
// the former goal is dropped as well and the agent stands. While stopped, a new goal is noted and
// the walk starts with SetStopped(false).
bool NavMeshAgent::SetDestination(glm::vec3 target) {
    NavMeshSystem* s = system_;
    if (!s || crowdIndex_ < 0 || !s->impl_->CrowdOf(this)) return false;
    auto& impl = *s->impl_;
    impl.Flush();
    dtCrowd* crowd = impl.CrowdOf(this);
    const dtCrowdAgent* ag = crowd->getAgent(crowdIndex_);
    dtPolyRef tref = 0, sref = ag->corridor.getFirstPoly();
    glm::vec3 tp;
    // Off the mesh: the nearest point on it.
    if (!impl.Nearest(target, 1e4f, tref, tp)) {
        ResetPath();
        return false;
    }
    // Asked again for the goal it is already walking to (walkers often ask every frame): keep going.
    if (hasTarget_ && glm::length(tp - destination_) < 1e-3f &&
        (arrived_ || stopped_ || ag->targetState != DT_CROWDAGENT_TARGET_FAILED))
        return true;
    // Reachable from here? A path that stops short means the goal lies on ground we cannot get to.
    dtPolyRef path[kMaxPathPolys];
    // This path serves only as the test; the crowd plans its own after requestMoveTarget.
    int n = 0;
    const glm::vec3 from = V(ag->npos);
    const dtStatus st =
        impl.query->findPath(sref, tref, &from.x, &tp.x, &impl.filter, path, &n, kMaxPathPolys);
    if (dtStatusFailed(st) || n == 0 || path[n - 1] != tref) {
        ResetPath();
        return false;
    }
    // The point on the mesh is stored, not the one asked for, so that the repeat check above
    // compares like with like.
    destination_ = tp;
    hasTarget_ = true;
    arrived_ = false;
    // A straight-line figure, which remainingDistance returns while the agent is stopped.
    stoppedDistance_ = glm::length(tp - from);
    if (!stopped_) crowd->requestMoveTarget(crowdIndex_, tref, &tp.x);
    return true;
}

// The flags are cleared even when the agent has no slot, so a later PlaceAgent does not set it
// walking. Whether it is stopped does not change.
void NavMeshAgent::ResetPath() {
    hasTarget_ = false;
    arrived_ = false;
    if (!system_ || crowdIndex_ < 0 || !system_->impl_->CrowdOf(this)) return;
    // Without a path the agent stands.
    dtCrowd* crowd = system_->impl_->CrowdOf(this);
    crowd->resetMoveTarget(crowdIndex_);
    dtCrowdAgent* e = crowd->getEditableAgent(crowdIndex_);
    dtVset(e->vel, 0, 0, 0);
    dtVset(e->dvel, 0, 0, 0);
    dtVset(e->nvel, 0, 0, 0);
}

void NavMeshAgent::SetStopped(bool stop) {
    if (stop == stopped_) return;
    stopped_ = stop;
    // Without a slot only the flag changes; PlaceAgent looks at it when it puts the agent down.
    if (!system_ || crowdIndex_ < 0 || !system_->impl_->CrowdOf(this)) return;
    dtCrowd* crowd = system_->impl_->CrowdOf(this);
    if (stop) {
        // Stands where it is at once; the destination is kept for Resume.
        stopped_ = false;
        // The flag is lifted for this call because remainingDistance would otherwise return the
        // old stored figure. It has to run before the target is cleared, while the path can still
        // be measured.
        stoppedDistance_ = remainingDistance();
        stopped_ = true;
        crowd->resetMoveTarget(crowdIndex_);
        dtCrowdAgent* e = crowd->getEditableAgent(crowdIndex_);
        dtVset(e->vel, 0, 0, 0);
        dtVset(e->dvel, 0, 0, 0);
        dtVset(e->nvel, 0, 0, 0);
    } else if (hasTarget_ && !arrived_) {
        // The polygon is looked up again, since an obstacle may have rebuilt the tile in the
        // meantime and old references would no longer hold.
        dtPolyRef tref = 0;
        glm::vec3 tp;
        if (system_->impl_->Nearest(destination_, 1e4f, tref, tp))
            crowd->requestMoveTarget(crowdIndex_, tref, &tp.x);
    }
}

glm::vec3 NavMeshAgent::velocity() const {
    if (!system_ || crowdIndex_ < 0 || !system_->impl_->CrowdOf(this)) return glm::vec3(0.0f);
    return V(system_->impl_->CrowdOf(this)->getAgent(crowdIndex_)->vel);
}

// Where the crowd has the agent, which differs from the transform when updatePosition is off.
// Without a slot it is the transform's position.
glm::vec3 NavMeshAgent::nextPosition() const {
    if (!system_ || crowdIndex_ < 0 || !system_->impl_->CrowdOf(this)) return transform()->position();
    return V(system_->impl_->CrowdOf(this)->getAgent(crowdIndex_)->npos);
}

// Zero means no goal or no slot as well as being there, so callers who need the difference should
// ask hasPath or pathPending.
float NavMeshAgent::remainingDistance() const {
    if (!hasTarget_ || !system_ || crowdIndex_ < 0 || !system_->impl_->CrowdOf(this)) return 0.0f;
    const dtCrowdAgent* ag = system_->impl_->CrowdOf(this)->getAgent(crowdIndex_);
    const glm::vec3 pos = V(ag->npos);
    if (arrived_) return arrivedDistance_;
    if (stopped_) return stoppedDistance_;
    // The path is not ready yet, so the straight line stands in for it.
    if (ag->targetState != DT_CROWDAGENT_TARGET_VALID || ag->ncorners == 0)
        return glm::length(destination_ - pos);
    // Along the corners the crowd steers by, then straight on to the end of the path (the goal, or
    // the nearest point to it that can be reached when something blocks the way now).
    float d = 0.0f;
    glm::vec3 prev = pos;
    for (int i = 0; i < ag->ncorners; ++i) {
        const glm::vec3 c = V(&ag->cornerVerts[i * 3]);
        d += glm::length(c - prev);
        prev = c;
    }
    // The crowd knows only the next few corners. With corners 3 and then 4 away and the path's end
    // 6 beyond the last, the result is 13.
    if (!(ag->cornerFlags[ag->ncorners - 1] & DT_STRAIGHTPATH_END))
        d += glm::length(V(ag->corridor.getTarget()) - prev);
    return d;
}

// True from the request until the crowd has a path or has failed. FrameStep does not test for
// arrival during that time.
bool NavMeshAgent::pathPending() const {
    if (!hasTarget_ || stopped_ || arrived_ || !system_ || crowdIndex_ < 0 || !system_->impl_->CrowdOf(this))
        return false;
    const unsigned char st = system_->impl_->CrowdOf(this)->getAgent(crowdIndex_)->targetState;
    return st == DT_CROWDAGENT_TARGET_REQUESTING || st == DT_CROWDAGENT_TARGET_WAITING_FOR_QUEUE ||
           st == DT_CROWDAGENT_TARGET_WAITING_FOR_PATH;
}

bool NavMeshAgent::hasPath() const {
    if (!hasTarget_ || arrived_ || !system_ || crowdIndex_ < 0 || !system_->impl_->CrowdOf(this))
        return false;
    // Stopping cleared the crowd's target, so its state cannot be asked; the kept goal counts as a
    // path.
    if (stopped_) return true;
    return system_->impl_->CrowdOf(this)->getAgent(crowdIndex_)->targetState == DT_CROWDAGENT_TARGET_VALID;
}

// Moves the agent at once to the nearest mesh point and drops its goal. If there is no ground
// near, it returns false before anything is changed.
bool NavMeshAgent::Warp(glm::vec3 p) {
    if (!system_ || !system_->built_) return false;
    dtPolyRef ref = 0;
    glm::vec3 q;
    if (!system_->impl_->Nearest(p, 1e4f, ref, q)) return false;
    // Cleared before placing, because PlaceAgent would otherwise send it off to the old goal from
    // the new spot.
    hasTarget_ = false;
    arrived_ = false;
    system_->PlaceAgent(this, q);
    return crowdIndex_ >= 0;
}

// ---------------------------------------------------------------- obstacles

NavMeshObstacle::~NavMeshObstacle() {
    if (system_) system_->RemoveObstacle(this);
}

void NavMeshObstacle::OnEnable() {
    NavMeshSystem::Of(scene())->AddObstacle(this);
}

// The pieces are taken out of the cache here, and the ground opens at the next Flush.
void NavMeshObstacle::OnDisable() {
    if (system_) system_->RemoveObstacle(this);
}

}  // namespace engine
