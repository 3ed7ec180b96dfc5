// The save file against a phone killing the app: a child process plays the operations that
// save (gold paid in, weapon and character purchases, a level clear and the step to the next
// level, a fresh start) back to back, and is killed with SIGKILL at a random moment, many
// times. After each kill the file must load without a word of complaint as a whole record,
// and that record must be the last one the child finished or the one it was writing: nothing
// lost, nothing torn.
//
// PEEKSHOT_SAVE_KILLS=N sets the number of kills (the soak runs 1000); the seed is printed and
// PEEKSHOT_SAVE_KILL_SEED=S replays a run.
#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>

#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include "Flow/Game_Manager.h"
#include "Items/Player_Item_Data.h"
#include "Shop/Player_Store.h"
#include "Persistence/SaveManager.h"
#include "Items/Weapon_Item_Data.h"
#include "Shop/Weapon_Store.h"
#include "engine/platform/Storage.h"
#include "engine/reflect/Json.h"
#include "engine/scene/Asset.h"
#include "support/TestWorld.h"

namespace {

namespace fs = std::filesystem;
using engine::testing::TestWorld;

int EnvInt(const char* name, int fallback) {
    const char* v = std::getenv(name);
    return v && *v ? std::atoi(v) : fallback;
}

// The stores and catalogues the menu scene uses, on one object.
struct Shop {
    Weapon_Store* weapons = nullptr;
    Player_Store* characters = nullptr;
};

Shop MakeShop(engine::World& world) {
    engine::SceneObject& o = world.CreateObject("Shop");
    Shop shop;
    shop.weapons = &o.AddComponent<Weapon_Store>();
    shop.weapons->weaponData = engine::AssetCache::Load<Weapon_Item_Data>("Data/Main.weapons.json");
    shop.characters = &o.AddComponent<Player_Store>();
    shop.characters->playerData = engine::AssetCache::Load<Player_Item_Data>("Data/Main.characters.json");
    return shop;
}

// The game operation numbered `step`; each ends with one save that changes the record.
void RunStep(engine::World& world, Shop& shop, long step) {
    const long round = step / 6;
    switch (step % 6) {
        case 0: {  // gold paid in for a kill
            engine::SceneObject& o = world.CreateObject("GM");
            o.AddComponent<Game_Manager>().AddGold(300);
            world.Destroy(o);
            break;
        }
        case 1: shop.weapons->TryPurchaseWeapon(static_cast<int>(round % 5)); break;
        case 2: {  // the last enemy falls: the clear is saved at once
            engine::SceneObject& o = world.CreateObject("GM");
            o.AddComponent<Game_Manager>().GameClear();
            world.Destroy(o);
            break;
        }
        case 3: {  // on the clear view, the next level is chosen
            engine::SceneObject& o = world.CreateObject("GM");
            auto* gm = &o.AddComponent<Game_Manager>();
            gm->GameClear();
            gm->GoToNextLevel();
            world.Destroy(o);
            break;
        }
        case 4: shop.characters->TryPurchaseCharacter(static_cast<int>(round % 4)); break;
        case 5: {  // now and then a player starts over
            if (round % 7 == 6) SaveManager::Save(SaveData());
            else {
                engine::SceneObject& o = world.CreateObject("GM");
                o.AddComponent<Game_Manager>().AddGold(45);
                world.Destroy(o);
            }
            break;
        }
    }
    world.ProcessDestruction();
}

std::string Text(const SaveData& d) {
    engine::SaveContext ctx;
    return engine::SaveFields(engine::RecordType<SaveData>(), &d, ctx).dump();
}

// The child: runs steps from `first` on, and after each writes "<step> <record>\n" to `out`.
[[noreturn]] void Writer(engine::World& world, Shop& shop, long first, int out) {
    ::write(out, "ready\n", 6);
    for (long step = first;; ++step) {
        RunStep(world, shop, step);
        const std::string line = std::to_string(step) + " " + Text(SaveManager::Load()) + "\n";
        if (::write(out, line.data(), line.size()) < 0) ::_exit(3);
    }
}

// What the record is after `step` runs on `from`, found by running it in a scratch directory.
std::string Replay(engine::World& world, Shop& shop, const fs::path& scratch, const std::string& from, long step) {
    auto& storage = world.System<engine::Storage>();
    const std::string home = storage.DataDir();
    fs::remove_all(scratch);
    storage.SetDataDir(scratch.string());
    SaveData start;
    std::string error;
    engine::Json j;
    EXPECT_TRUE(engine::ParseJson(from, j, error)) << error;
    engine::LoadContext ctx;
    engine::LoadFields(engine::RecordType<SaveData>(), j, &start, ctx);
    SaveManager::Save(start);
    RunStep(world, shop, step);
    const std::string after = Text(SaveManager::Load());
    storage.SetDataDir(home);
    return after;
}

TEST(SaveKill, AKilledGameAlwaysLeavesTheLastSaveOrTheNextWholeRecord) {
    const int kills = EnvInt("PEEKSHOT_SAVE_KILLS", 40);
    const unsigned seed = static_cast<unsigned>(EnvInt("PEEKSHOT_SAVE_KILL_SEED", static_cast<int>(std::random_device{}() & 0x7fffffff)));
    std::printf("save kill test: %d kills, seed %u (PEEKSHOT_SAVE_KILL_SEED=%u replays it)\n", kills, seed, seed);
    std::mt19937 rng(seed);

    TestWorld tw;
    Shop shop = MakeShop(tw.world());
    ASSERT_TRUE(shop.weapons->weaponData && shop.characters->playerData);
    const fs::path scratch = tw.dataDir() / "replay";
    const fs::path saveFile = SaveManager::SavePath();

    // A player's first run writes the file before anything else happens.
    SaveManager::Save(SaveData());
    long next = 0;  // the step the next child starts with
    std::string last = Text(SaveManager::Load());
    int damaged = 0, lost = 0, mid = 0, steps = 0;
    for (int kill = 0; kill < kills; ++kill) {
        int pipefd[2];
        ASSERT_EQ(::pipe(pipefd), 0);
        std::fflush(nullptr);
        const pid_t pid = ::fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            ::close(pipefd[0]);
            Writer(tw.world(), shop, next, pipefd[1]);
        }
        ::close(pipefd[1]);

        // Read acknowledgements until the random moment comes, then kill.
        std::string buffer;
        char chunk[4096];
        bool ready = false;
        while (!ready) {  // setup is not what is tested: wait for it
            const ssize_t n = ::read(pipefd[0], chunk, sizeof chunk);
            ASSERT_GT(n, 0) << "the writer died before it was ready";
            buffer.append(chunk, static_cast<size_t>(n));
            ready = buffer.find("ready\n") != std::string::npos;
        }
        buffer.erase(0, buffer.find("ready\n") + 6);
        ::usleep(std::uniform_int_distribution<unsigned>(0, 25000)(rng));
        ::kill(pid, SIGKILL);
        int status = 0;
        ::waitpid(pid, &status, 0);
        ASSERT_TRUE(WIFSIGNALED(status)) << "the writer stopped by itself (status " << status << ")";
        for (ssize_t n; (n = ::read(pipefd[0], chunk, sizeof chunk)) > 0;) buffer.append(chunk, static_cast<size_t>(n));
        ::close(pipefd[0]);

        // The last whole acknowledgement is the last operation that returned.
        long acked = next - 1;
        for (size_t start = 0, end; (end = buffer.find('\n', start)) != std::string::npos; start = end + 1) {
            const std::string line = buffer.substr(start, end - start);
            const size_t space = line.find(' ');
            acked = std::stol(line.substr(0, space));
            last = line.substr(space + 1);
            ++steps;
        }

        // The file loads without complaint, as a whole record with every member.
        tw.log().Clear();
        const SaveData loaded = SaveManager::Load();
        const bool quiet = tw.log().Count(engine::LogLevel::Error) == 0;
        engine::Json onDisk;
        std::string text, why;
        const bool whole = engine::ReadTextFile(saveFile.string(), text, why) && engine::ParseJson(text, onDisk, why) &&
                           onDisk.is_object() && onDisk.size() == engine::RecordType<SaveData>().fields.size();
        if (!quiet || !whole) {
            ++damaged;
            ADD_FAILURE() << "kill " << kill << " (seed " << seed << "): a damaged save: " << text;
            SaveManager::Save(SaveData());
            last = Text(SaveManager::Load());
            next = acked + 1;
            continue;
        }
        // It is the last finished operation's record, or the one being written.
        const std::string now = Text(loaded);
        if (now == last) {
            next = acked + 1;
        } else if (now == Replay(tw.world(), shop, scratch, last, acked + 1)) {
            ++mid;
            next = acked + 2;
        } else {
            ++lost;
            ADD_FAILURE() << "kill " << kill << " (seed " << seed << ") after step " << acked << ": the save holds "
                          << now << ", neither the last record " << last << " nor the next one";
            next = acked + 1;
        }
        last = now;
    }
    std::printf("save kill test: %d kills, %d operations finished, %d kills found the next record already on disk, "
                "%d damaged loads, %d lost or torn records\n",
                kills, steps, mid, damaged, lost);
    EXPECT_GT(steps, 0) << "no operation finished before any kill: the test tested nothing";
}

}  // namespace
