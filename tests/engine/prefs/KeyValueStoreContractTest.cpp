// The behaviour every key-value store shares: kinds, defaults, exact keys, deletion.
#include <gtest/gtest.h>
#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <memory>
#include <ostream>
#include "engine/prefs/MemoryKeyValueStore.hpp"
#include "engine/prefs/SqliteKeyValueStore.hpp"
#include "tests/engine/prefs/TempDir.hpp"

using namespace Vorland::Engine;
using Vorland::Engine::Testing::TempDir;

namespace {

// The test parameter: make builds a store in the given folder, and name labels it in test names
// and failure messages.
struct StoreKind {
    const char* name;
    std::function<std::unique_ptr<IKeyValueStore>(const std::filesystem::path& dir)> make;
    // GoogleTest finds this by argument-dependent lookup. Without it, a failure would print the
    // parameter as raw bytes.
    friend void PrintTo(const StoreKind& k, std::ostream* os) { *os << k.name; }
};

// One entry for each implementation or journal mode under test. A store added here runs through
// every test below; the memory store ignores the folder.
const StoreKind kStores[] = {
    {"Memory", [](const std::filesystem::path&) { return std::make_unique<MemoryKeyValueStore>(); }},
    {"SqliteWal",
     [](const std::filesystem::path& dir) {
         return std::make_unique<SqliteKeyValueStore>(SqliteKeyValueStore::FileIn(dir), SqliteKeyValueStore::Options{SqliteKeyValueStore::Journal::WriteAheadLog});
     }},
    {"SqliteRollback",
     [](const std::filesystem::path& dir) {
         return std::make_unique<SqliteKeyValueStore>(SqliteKeyValueStore::FileIn(dir), SqliteKeyValueStore::Options{SqliteKeyValueStore::Journal::Rollback});
     }},
};

struct KeyValueStoreContract : ::testing::TestWithParam<StoreKind> {
    // Must stay declared before store. Members are built in order and destroyed in reverse, so the
    // folder exists when the store opens and the store closes before the folder object goes.
    TempDir dir;
    std::unique_ptr<IKeyValueStore> store = GetParam().make(dir.path);
};

// The length is given because a string built from the bare literal would end at the zero byte.
const std::string kNul("a\0b", 3);

// HasKey is asked before and after the reads, so a getter that stores its default would be
// noticed.
TEST_P(KeyValueStoreContract, MissingKeyReadsTheDefaultsAndIsNotCreated) {
    EXPECT_FALSE(store->HasKey("fresh"));
    EXPECT_EQ(store->GetInt("fresh"), 0);
    EXPECT_EQ(store->GetFloat("fresh"), 0.0f);
    EXPECT_EQ(store->GetString("fresh"), "");
    EXPECT_EQ(store->GetInt("fresh", 7), 7);
    EXPECT_EQ(store->GetFloat("fresh", 2.5f), 2.5f);
    EXPECT_EQ(store->GetString("fresh", "dflt"), "dflt");
    EXPECT_FALSE(store->HasKey("fresh"));
}

TEST_P(KeyValueStoreContract, IntegersRoundTripAndKeepTheirKind) {
    for (int32_t v : {0, 1, -1, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()}) {
        store->SetInt("i", v);
        // The default 99 is none of the values written, so a lost value can't pass for a stored
        // one.
        EXPECT_EQ(store->GetInt("i", 99), v);
        EXPECT_EQ(store->GetFloat("i", 0.5f), 0.5f) << "an integer read as a float gives the default";
        EXPECT_EQ(store->GetString("i", "d"), "d");
    }
}

TEST_P(KeyValueStoreContract, FloatsRoundTripExactlyIncludingSpecialValues) {
    const float values[] = {1.5f, -0.0f, 3.4028235e38f, 1.17549435e-38f, 1e-45f, 0.1f,
                            std::numeric_limits<float>::infinity(), -std::numeric_limits<float>::infinity()};
    for (float v : values) {
        store->SetFloat("f", v);
        float got = store->GetFloat("f", 9.0f);
        // Compares bits because == treats -0.0f and 0.0f as equal and would miss a lost sign.
        EXPECT_EQ(std::memcmp(&got, &v, sizeof v), 0) << v << " came back as " << got;
        EXPECT_EQ(store->GetInt("f", 3), 3);
    }
    // NaN is kept apart from the loop: only its being NaN is required, not its exact bits.
    store->SetFloat("f", std::numeric_limits<float>::quiet_NaN());
    EXPECT_TRUE(std::isnan(store->GetFloat("f")));
    EXPECT_TRUE(store->HasKey("f"));
}

TEST_P(KeyValueStoreContract, StringsRoundTripByteForByte) {
    // The values cover an empty text, multi-byte characters, an embedded zero byte, SQL quoting
    // and a long text.
    const std::string values[] = {"", "plain", "ünïcødé 日本", kNul, "'; DROP TABLE prefs; --", std::string(100000, 'x')};
    for (const auto& v : values) {
        store->SetString("s", v);
        EXPECT_EQ(store->GetString("s", "d"), v);
        EXPECT_EQ(store->GetInt("s", 4), 4);
        EXPECT_EQ(store->GetFloat("s", 4.0f), 4.0f);
    }
    // An empty text is a stored value, so the key must exist and not count as missing.
    store->SetString("empty", "");
    EXPECT_TRUE(store->HasKey("empty"));
}

TEST_P(KeyValueStoreContract, KeysAreExactTexts) {
    const std::string keys[] = {"Coin", "coin", "Coin ", "", "%", "_oin", "a'b\"c", kNul, std::string("a\0c", 3), "Vorland.Tessel.Common__LastSuccessfulLevelIndex"};
    int32_t n = 0;
    // All keys are written before any is read, so two keys treated as one show up as a wrong
    // number. If texts were cut at the zero byte, kNul would read 9, written by the "a\0c" key,
    // instead of its own 8.
    for (const auto& k : keys) store->SetInt(k, ++n);
    n = 0;
    for (const auto& k : keys) EXPECT_EQ(store->GetInt(k), ++n) << "key '" << k << "'";
    // As an SQL LIKE pattern, "%" would match every key and delete them all.
    store->DeleteKey("%");
    EXPECT_FALSE(store->HasKey("%"));
    EXPECT_TRUE(store->HasKey("_oin")) << "no pattern matching in deletes";
    EXPECT_TRUE(store->HasKey("Coin"));
}

TEST_P(KeyValueStoreContract, WritingAnotherKindReplacesTheValueAndItsKind) {
    store->SetInt("k", 5);
    store->SetString("k", "five");
    EXPECT_EQ(store->GetInt("k", -1), -1);
    EXPECT_EQ(store->GetString("k"), "five");
    store->SetFloat("k", 5.5f);
    EXPECT_EQ(store->GetString("k", "gone"), "gone");
    EXPECT_EQ(store->GetFloat("k"), 5.5f);
    // Zero is also what GetInt returns for a missing key, so the read passes -1 to tell a stored 0
    // from no value.
    store->SetInt("k", 0);
    EXPECT_EQ(store->GetInt("k", -1), 0);
}

TEST_P(KeyValueStoreContract, DeleteKeyAndDeleteAll) {
    store->SetInt("a", 1);
    store->SetFloat("b", 2.0f);
    store->SetString("c", "3");
    store->DeleteKey("a");
    // Deleting a key that doesn't exist must pass without an exception.
    store->DeleteKey("never-there");
    EXPECT_FALSE(store->HasKey("a"));
    EXPECT_EQ(store->GetInt("a", 8), 8);
    EXPECT_TRUE(store->HasKey("b"));
    store->DeleteAll();
    EXPECT_FALSE(store->HasKey("b"));
    EXPECT_FALSE(store->HasKey("c"));
    // The store must still take writes after DeleteAll, including a key deleted earlier.
    store->SetInt("a", 4);
    EXPECT_EQ(store->GetInt("a"), 4);
}

// The first batch ends without Commit, so its destructor must undo a change of kind, a deletion
// and a new key. The second is committed and must keep both its DeleteAll and the write after it.
TEST_P(KeyValueStoreContract, DroppedBatchRestoresEveryKindAndDeletes) {
    store->SetInt("i", 1);
    store->SetString("s", "one");
    {
        IKeyValueStore::Batch batch(*store);
        store->SetFloat("i", 2.5f);
        store->DeleteKey("s");
        store->SetString("new", "x");
        EXPECT_EQ(store->GetFloat("i"), 2.5f);
        EXPECT_FALSE(store->HasKey("s"));
    }
    EXPECT_EQ(store->GetInt("i"), 1);
    EXPECT_EQ(store->GetString("s"), "one");
    EXPECT_FALSE(store->HasKey("new"));
    {
        IKeyValueStore::Batch batch(*store);
        store->DeleteAll();
        store->SetInt("only", 5);
        batch.Commit();
    }
    EXPECT_FALSE(store->HasKey("i"));
    EXPECT_EQ(store->GetInt("only"), 5);
}

// The name function gives readable test names such as one ending in /SqliteWal in place of an
// index. GoogleTest needs these names to be unique and free of spaces and punctuation.
INSTANTIATE_TEST_SUITE_P(Stores, KeyValueStoreContract, ::testing::ValuesIn(kStores),
                         [](const ::testing::TestParamInfo<StoreKind>& info) { return std::string(info.param.name); });

}  // namespace
