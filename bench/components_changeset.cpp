#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>
#include <vector>

#include "common/log.h"
#include "components/components_changeset.h"
#include "components/qm_component.h"
#include "components/selection_visitors.h"
#include "components/tree_fixture.h"

// A component tree of 100 products with 50 components each: 41 plain ones with
// requirement chains, hardwired pairs and a few unavailable ones, and three
// radio groups of three choices. The changeset asks in every product for an
// installation at the head of a chain, an upgrade that a hardwired partner must
// follow, one component that needs a radio group, the removal of a component
// another needs and a switch of a group's choice. Measured: resolving it, and applying the resolved changeset.

namespace {

typedef QmComponent C;

const int productCount = 100;
const int plainCount = 41;
const int groupCount = 3;

int modeOf(int i)
{
    if (i < 10)
        return C::NOT_INSTALLED;
    if (i >= 38)
        return C::NOT_AVAILABLE;
    static const int modes[4] = {C::NOT_INSTALLED, C::OLDER_INSTALLED, C::NOT_INSTALLED, C::INSTALLED};
    return modes[i % 4];
}

std::string plain(int i)
{
    return "c" + std::to_string(i);
}

struct Catalogue {
    Catalogue()
    {
        for (int p = 0; p < productCount; ++p) {
            const std::string product = "p" + std::to_string(p);
            std::vector<QmComponent*> own;
            for (int i = 0; i < plainCount; ++i)
                own.push_back(&tree.add(plain(i), modeOf(i), product));
            // Chains of requirements: c0 -> c1 -> ... -> c9, and c30 -> c31, c32.
            for (int i = 0; i < 9; ++i)
                own[i]->requiredNames.push_back(plain(i + 1));
            own[30]->requiredNames = {plain(31), plain(32)};
            // Hardwired pairs of older installed components: c17 with c13, c25 with c21.
            own[17]->hardwiredWith.push_back(plain(13));
            own[25]->hardwiredWith.push_back(plain(21));
            own[27]->requiredNames.push_back(plain(35));
            own[20]->requiredNames.push_back("g0");
            for (int g = 0; g < groupCount; ++g) {
                const std::string id = "g" + std::to_string(g);
                std::vector<boost::shared_ptr<QmComponent> > choices;
                // g0 has no choice installed; the others have their first.
                for (const char* suffix : {"a", "b", "c"}) {
                    const bool installed = choices.empty() && g != 0;
                    choices.push_back(tree.make(id + suffix, installed ? C::INSTALLED : C::NOT_INSTALLED, product));
                }
                tree.radio(id, choices, product);
                own.push_back(choices[1].get());
            }
            changes.push_back({own[0], C::REQ_INSTALL});
            changes.push_back({own[13], C::REQ_INSTALL});
            changes.push_back({own[20], C::REQ_INSTALL});
            changes.push_back({own[30], C::REQ_INSTALL});
            changes.push_back({own[35], C::REQ_REMOVE});
            changes.push_back({own[plainCount + 1], C::REQ_INSTALL});
        }
    }

    ComponentsChangeset changeset() const
    {
        ComponentsChangeset asked;
        for (const auto& change : changes)
            asked.setRequest(*change.first, change.second);
        return asked;
    }

    void reset()
    {
        for (const boost::shared_ptr<QmComponent>& c : tree.manager.components)
            c->request = C::REQ_LEAVE;
    }

    test::Tree tree;
    std::vector<std::pair<QmComponent*, int> > changes;
};

void BM_ResolveChangeset(benchmark::State& state)
{
    Catalogue catalogue;
    Log::consoleLevel = -1;
    for (auto _ : state) {
        ComponentsChangeset changeset = catalogue.changeset();
        benchmark::DoNotOptimize(catalogue.tree.manager.resolveComponents(&changeset));
    }
}
BENCHMARK(BM_ResolveChangeset)->Unit(benchmark::kMillisecond);

void BM_ApplyChangeset(benchmark::State& state)
{
    Catalogue catalogue;
    Log::consoleLevel = -1;
    ComponentsChangeset changeset = catalogue.changeset();
    catalogue.tree.manager.resolveComponents(&changeset);
    for (auto _ : state) {
        state.PauseTiming();
        catalogue.reset();
        state.ResumeTiming();
        catalogue.tree.manager.applyChangeset(changeset);
    }
}
BENCHMARK(BM_ApplyChangeset)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    {
        Catalogue catalogue;
        Log::consoleLevel = -1;
        ComponentsChangeset changeset = catalogue.changeset();
        const bool resolved = catalogue.tree.manager.resolveComponents(&changeset);
        std::printf("tree: %d products x %zu components; %zu requests asked, %zu after resolution (%s), "
                    "%zu installs, %zu removals, %zu leaves\n",
                    productCount, catalogue.tree.manager.components.size() / productCount, catalogue.changes.size(),
                    changeset.requests.size(), resolved ? "resolved" : "conflict", changeset.getInstalls().size(),
                    changeset.getRemovals().size(), changeset.getLeaves().size());
    }
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
