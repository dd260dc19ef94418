/*
 * Runs 4000 random steps that create objects, link and unlink them and change what is rooted, and
 * repeats each step in a plain model of ids and edges. After every 50 steps it collects and
 * compares the ids reported by object destructors with the ids the model cannot reach. Heap and
 * model must change together: a put, delete or root change made on one side only would show up as
 * a mismatch at a later collection.
 */
#include <map>
#include <new>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "ecmascript/gc/garbage_collector.h"
#include "ecmascript/objects/script_object.h"
#include "ecmascript/values/name_table.h"
#include "engine_fixture.h"

namespace velka {
namespace {

// Filled by destructors while a collection runs; it sits at namespace scope because a destructor
// cannot reach the test's locals.
std::set<int> GlobalFreedIds;

class NumberedObject : public ScriptObject {
public:
    NumberedObject(int id) : ScriptObject(nullptr), id(id) {}
    ~NumberedObject() override { GlobalFreedIds.insert(id); }
    const int id;
};

// Random graphs of objects under random mutation: after every collection
// exactly the objects that a model finds unreachable from the roots are
// freed. Edges are named and indexed properties, so tables of every size
// and both layouts take part.
TEST(RandomGraphCollectionTest, CollectionsFreeExactlyTheUnreachable) {
    ASSERT_EQ(EsInitEngine(), 0);
    GlobalFreedIds.clear();
    constexpr int kRootSlots = 4;
    ScriptObject* roots[kRootSlots] = {};
    // The address of the slot is registered, not its value, so later assignments to the slot
    // change what is rooted without another call.
    for (ScriptObject*& root : roots) GcAddRoot(&root);

    std::mt19937 random(2026);
    std::map<int, NumberedObject*> live;
    std::map<int, std::map<std::string, int>> edges;  // model: object -> key -> target
    std::multiset<int> protected_ids;
    int next_id = 0;
    size_t total_freed = 0;
    // Needs a non-empty live map, since the modulus would otherwise be zero; the forced action 0
    // for an empty map ensures that.
    auto pick = [&]() {
        auto at = live.begin();
        std::advance(at, random() % live.size());
        return at->second;
    };

    for (int step = 0; step < 4000; ++step) {
        int action = live.empty() ? 0 : static_cast<int>(random() % 10);
        if (action <= 2) {
            void* cell = AllocateCell(sizeof(NumberedObject), CellType::kObject, 10);
            auto* object = new (cell) NumberedObject(next_id);
            live[next_id++] = object;
        } else if (action <= 6) {
            NumberedObject* from = pick();
            NumberedObject* to = pick();
            uint32_t slot = random() % 40;
            if (random() % 2) {
                from->PutIndex(slot, ScriptValue::Object(to), from, 0);
                // The prefixes keep index 7 and name k7 apart in the model, as "#7" and "k7".
                // Assigning to an existing key replaces the old target, just as an overwriting put
                // does.
                edges[from->id]["#" + std::to_string(slot)] = to->id;
            } else {
                std::string name = "k" + std::to_string(slot);
                PutNamed(from, name.c_str(), ScriptValue::Object(to), from, 0);
                edges[from->id][name] = to->id;
            }
        } else if (action == 7) {
            NumberedObject* from = pick();
            uint32_t slot = random() % 40;
            if (random() % 2) {
                from->DeleteIndex(slot);
                edges[from->id].erase("#" + std::to_string(slot));
            } else {
                std::string name = "k" + std::to_string(slot);
                from->DeleteName(InternAsciiName(name.c_str()));
                edges[from->id].erase(name);
            }
        } else if (action == 8) {
            roots[random() % kRootSlots] = random() % 3 ? pick() : nullptr;
        } else {
            NumberedObject* object = pick();
            if (protected_ids.count(object->id) && random() % 2) {
                GcUnprotect(object);
                // Removes a single entry. Erasing by value would drop all entries of an object
                // protected twice, and the model would call it unreachable while one protection
                // still holds.
                protected_ids.erase(protected_ids.find(object->id));
            } else {
                GcProtect(object);
                protected_ids.insert(object->id);
            }
        }
        if (step % 50 != 49) continue;

        // The model's reachable set.
        std::set<int> reachable;
        std::vector<int> pending(protected_ids.begin(), protected_ids.end());
        for (ScriptObject* root : roots) {
            if (root) pending.push_back(static_cast<NumberedObject*>(root)->id);
        }
        while (!pending.empty()) {
            int id = pending.back();
            pending.pop_back();
            // Skipping ids already visited ends the walk on cycles and absorbs repeated
            // protections.
            if (!reachable.insert(id).second) continue;
            for (const auto& [key, target] : edges[id]) pending.push_back(target);
        }
        GlobalFreedIds.clear();
        GcCollect(GcReason::kThresholdPassed);
        for (auto at = live.begin(); at != live.end();) {
            int id = at->first;
            bool freed = GlobalFreedIds.count(id) != 0;
            ASSERT_EQ(freed, reachable.count(id) == 0) << "object " << id << " at step " << step;
            if (freed) {
                // Edges from other objects to this one need no cleanup: their sources are
                // unreachable too and leave the model in the same pass.
                edges.erase(id);
                at = live.erase(at);
            } else {
                ++at;
            }
        }
        total_freed += GlobalFreedIds.size();
        ASSERT_EQ(total_freed + live.size(), static_cast<size_t>(next_id));
    }
    EsShutdownEngine();
}

}  // namespace
}  // namespace velka
