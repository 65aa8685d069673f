// Crowd update cost per agent on a 100 x 100 lot with rows of parked cars (run-time obstacles cut
// into the tile cache): through our navigation layer (NavMeshSystem::FrameStep: obstacle check,
// agent settings, the crowd update, transforms written back) and through a bare dtCrowd on the
// same mesh with the same agents, settings, starts and goals. 10, 100 and 500 agents, all walking or
// half of them standing (customers waiting at cars, idle staff). Prints both side by side with our
// overhead.

#include <benchmark/benchmark.h>

#include <DetourCrowd.h>
#include <DetourNavMesh.h>
#include <DetourNavMeshQuery.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/nav/navigation.h"

#include "bench/bench_runs.h"

namespace {

using namespace engine;

constexpr float kFrame = 1.0f / 60.0f;
constexpr int kFrames = 1800;        // 30 s of walking per run, the same for both
constexpr int kRetargetEvery = 300;  // every 5 s each agent gets its next goal

struct Lot {
    Scene scene{"NavBench"};
    NavMeshSystem* nav = nullptr;
    std::vector<glm::vec3> points;  // starts and goals, on the mesh

    Lot() {
        nav = scene.AddSystem<NavMeshSystem>();
        nav->AddWalkableBox({-50, -1, -50}, {50, 0, 50});
        if (!nav->Build()) std::abort();
        // Parked cars: 6 rows of 14, each car 2 x 1.5 x 4.5 m, with aisles between the rows.
        int n = 0;
        for (int row = 0; row < 6; ++row)
            for (int k = 0; k < 14; ++k) {
                GameObject* car = scene.CreateGameObject("Parked" + std::to_string(n++));
                car->transform()->SetPosition({-39.0f + 6.0f * k, 0.75f, -37.5f + 15.0f * row});
                car->AddComponent<NavMeshObstacle>()->size = {2.0f, 1.5f, 4.5f};
            }
        nav->UpdateObstacles();
        std::mt19937 rng(11);
        std::uniform_real_distribution<float> pos(-48.0f, 48.0f);
        while (points.size() < 4096) {
            glm::vec3 p;
            if (nav->SamplePosition({pos(rng), 0.0f, pos(rng)}, p, 3.0f)) points.push_back(p);
        }
    }
    glm::vec3 Goal(int agent, int round) const {
        return points[static_cast<size_t>(agent * 7 + round * 13 + 1) % points.size()];
    }
};

Lot& TheLot() {
    static Lot lot;
    return lot;
}

// The bare crowd, set up as our layer sets up its own (the same room included), on our mesh.
struct BareCrowd {
    std::unique_ptr<dtCrowd, void (*)(dtCrowd*)> crowd{dtAllocCrowd(), dtFreeCrowd};
    std::unique_ptr<dtNavMeshQuery, void (*)(dtNavMeshQuery*)> query{dtAllocNavMeshQuery(),
                                                                     dtFreeNavMeshQuery};
    std::vector<int> ids;

    BareCrowd(const Lot& lot, int n) {
        dtNavMesh* mesh = lot.nav->detourMesh();
        crowd->init(lot.nav->crowdCapacity(), 2.0f, mesh);  // the room our crowd has now
        query->init(mesh, 4096);
        dtObstacleAvoidanceParams oap = *crowd->getObstacleAvoidanceParams(0);
        oap.velBias = 0.5f;
        oap.adaptiveDivs = 7;
        oap.adaptiveRings = 2;
        oap.adaptiveDepth = 3;
        crowd->setObstacleAvoidanceParams(0, &oap);
        crowd->getEditableFilter(0)->setIncludeFlags(1);
        dtCrowdAgentParams p{};
        p.radius = 0.4f;
        p.height = 1.8f;
        p.maxAcceleration = 8.0f;
        p.maxSpeed = 3.5f;
        p.collisionQueryRange = p.radius * 12.0f;
        p.pathOptimizationRange = p.radius * 30.0f;
        p.updateFlags = DT_CROWD_ANTICIPATE_TURNS | DT_CROWD_OPTIMIZE_VIS | DT_CROWD_OPTIMIZE_TOPO |
                        DT_CROWD_OBSTACLE_AVOIDANCE | DT_CROWD_SEPARATION;
        p.separationWeight = 2.0f;
        for (int i = 0; i < n; ++i) ids.push_back(crowd->addAgent(&lot.points[static_cast<size_t>(i)].x, &p));
    }
    void Send(int i, glm::vec3 g) {
        const float half[3] = {2.0f, 4.0f, 2.0f};
        dtPolyRef ref = 0;
        float pt[3];
        query->findNearestPoly(&g.x, half, crowd->getFilter(0), &ref, pt);
        crowd->requestMoveTarget(ids[static_cast<size_t>(i)], ref, pt);
    }
};

// Both crowds walk the same agents to the same goals, frame by frame in turn, each frame timed on
// its own; so a busy machine weighs on both sides alike.
void BM_Crowd(benchmark::State& state) {
    Lot& lot = TheLot();
    const int n = static_cast<int>(state.range(0));
    const int standingPct = static_cast<int>(state.range(1));
    // That share of the agents, spread through the list, stands where it was put and is never sent
    // anywhere.
    auto stands = [standingPct](int i) { return standingPct > 0 && (i * standingPct) % 100 < standingPct; };
    std::vector<GameObject*> objs;
    std::vector<NavMeshAgent*> agents;
    for (int i = 0; i < n; ++i) {
        GameObject* go = lot.scene.CreateGameObject("Walker");
        go->transform()->SetPosition(lot.points[static_cast<size_t>(i)]);
        agents.push_back(go->AddComponent<NavMeshAgent>());
        objs.push_back(go);
    }
    BareCrowd bare(lot, n);
    using Clock = std::chrono::steady_clock;
    double oursNs = 0.0, bareNs = 0.0;
    int frame = 0, round = 0;
    for (auto _ : state) {
        if (frame % kRetargetEvery == 0) {
            for (int i = 0; i < n; ++i) {
                if (stands(i)) continue;
                agents[static_cast<size_t>(i)]->SetDestination(lot.Goal(i, round));
                bare.Send(i, lot.Goal(i, round));
            }
            ++round;
        }
        const bool oursFirst = frame % 2 == 0;
        for (int side = 0; side < 2; ++side) {
            const auto t0 = Clock::now();
            if ((side == 0) == oursFirst)
                lot.nav->FrameStep(kFrame);
            else
                bare.crowd->update(kFrame, nullptr);
            const double ns = std::chrono::duration<double, std::nano>(Clock::now() - t0).count();
            ((side == 0) == oursFirst ? oursNs : bareNs) += ns;
        }
        ++frame;
    }
    const double frames = static_cast<double>(state.iterations());
    const double ours = oursNs / frames / n / 1e3, bareUs = bareNs / frames / n / 1e3;
    state.counters["ours_us_per_agent"] = ours;
    state.counters["bare_us_per_agent"] = bareUs;
    state.counters["overhead_pct"] = 100.0 * (ours - bareUs) / bareUs;
    for (GameObject* go : objs) lot.scene.Destroy(go);
    lot.scene.Tick(0.0f);  // frees them; the agents leave the crowd
}

BENCHMARK(BM_Crowd)
    ->ArgsProduct({{10, 100, 500}, {0, 50}})
    ->ArgNames({"agents", "standing_pct"})
    ->Iterations(kFrames)
    ->Unit(benchmark::kMillisecond);

class Collector : public benchmark::ConsoleReporter {
  public:
    struct Row {
        double ours, bare, overhead;
    };
    std::map<std::pair<int, int>, Row> rows;  // agents, standing %
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& r : runs) {
            if (!IsClosingRow(r)) continue;
            auto get = [&](const char* k) {
                auto it = r.counters.find(k);
                return it == r.counters.end() ? 0.0 : it->second.value;
            };
            int n = 0, standing = 0;
            std::sscanf(r.run_name.args.c_str(), "agents:%d/standing_pct:%d", &n, &standing);
            rows[{n, standing}] = {get("ours_us_per_agent"), get("bare_us_per_agent"), get("overhead_pct")};
        }
        ConsoleReporter::ReportRuns(runs);
    }
};

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    Collector rep;
    benchmark::RunSpecifiedBenchmarks(&rep);
    std::printf("\nCrowd update per agent (100 x 100 lot, 84 parked cars, %d frames of 1/60 s)\n", kFrames);
    std::printf("  agents  standing   ours (us/agent)   bare dtCrowd (us/agent)   overhead\n");
    for (auto& [key, row] : rep.rows) {
        const auto& [n, standing] = key;
        std::printf("  %6d  %7d%%   %15.3f   %23.3f   %+7.1f %%\n", n, standing, row.ours, row.bare,
                    row.overhead);
    }
    benchmark::Shutdown();
    return 0;
}
