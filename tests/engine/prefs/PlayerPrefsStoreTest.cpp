// The active-store holder: in-memory until configured, swapped by Set, reset by Set(nullptr).
#include <gtest/gtest.h>
#include "engine/prefs/MemoryKeyValueStore.hpp"
#include "engine/prefs/PlayerPrefsStore.hpp"
#include "engine/prefs/SqliteKeyValueStore.hpp"
#include "tests/engine/prefs/TempDir.hpp"

using namespace Vorland::Engine;

// The active store is static state shared by the whole process. The test therefore resets it
// first, whatever ran earlier, and resets it again at the end.
TEST(PlayerPrefsStoreTest, DefaultsToMemoryThenUsesTheConfiguredStore) {
    PlayerPrefsStore::Set(nullptr);
    EXPECT_FALSE(PlayerPrefsStore::IsConfigured());
    IKeyValueStore& fallback = PlayerPrefsStore::Get();
    // The pointer form of dynamic_cast gives null for another type, so a mismatch fails the check
    // and doesn't throw.
    EXPECT_NE(dynamic_cast<MemoryKeyValueStore*>(&fallback), nullptr);
    fallback.SetInt("Coin", 3);
    EXPECT_EQ(&PlayerPrefsStore::Get(), &fallback) << "the fallback is created once and kept";
    EXPECT_EQ(PlayerPrefsStore::Get().GetInt("Coin"), 3);

    Testing::TempDir dir;
    auto disk = std::make_shared<SqliteKeyValueStore>(SqliteKeyValueStore::FileIn(dir.path));
    PlayerPrefsStore::Set(disk);
    EXPECT_TRUE(PlayerPrefsStore::IsConfigured());
    EXPECT_EQ(&PlayerPrefsStore::Get(), disk.get());
    // Switching stores doesn't carry over the value written to the fallback.
    EXPECT_FALSE(PlayerPrefsStore::Get().HasKey("Coin"));
    PlayerPrefsStore::Get().SetInt("Coin", 9);
    // Reads through the test's own pointer, which shows that the write reached this very object.
    EXPECT_EQ(disk->GetInt("Coin"), 9);

    PlayerPrefsStore::Set(nullptr);
    EXPECT_FALSE(PlayerPrefsStore::IsConfigured());
    EXPECT_FALSE(PlayerPrefsStore::Get().HasKey("Coin")) << "a fresh in-memory store after the reset";
}
