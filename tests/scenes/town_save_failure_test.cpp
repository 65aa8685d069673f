// Saves that fail, through the real lot: a fake storage fails a chosen step of a chosen file (a full
// disk, a folder without permission, a rename that does not go through). The player is told until a
// save goes through again, and the files on disk stay one whole set, before or after.
#include "tests/support/town_fixture.h"

#include "engine/io/file_set.h"
#include "game/core/feedback.h"

#include <cerrno>

namespace game::testing {
namespace {

struct FailCase {
    const char* name;
    engine::Storage::Step step;
    const char* file;
    int errnum;
    const char* reason;     // what the notice says
    bool afterCommitPoint;  // the set was already committed (only its renames did not finish)
};

const FailCase kFailCases[] = {
    {"FullDiskWritingTheGameFile", engine::Storage::Step::Write, SaveManager::kGameFile, ENOSPC,
     "the disk is full", false},
    {"NoPermissionToCreateTheTileFile", engine::Storage::Step::Create, SaveManager::kTileFile, EACCES,
     "the save folder may not be written to", false},
    {"FullDiskWritingTheJournal", engine::Storage::Step::Write, SaveManager::kJournalFile, ENOSPC,
     "the disk is full", false},
    {"TheStaffFileCannotBeRenamedIntoPlace", engine::Storage::Step::Rename, SaveManager::kEmployeeFile, EIO,
     "the disk reported an error", true},
};

class SaveFailure : public TownTest,
                    public ::testing::WithParamInterface<std::tuple<FailCase, engine::SetWriter::Mode>> {
  protected:
    void SetUp() override {
        TownTest::SetUp();
        SaveManager::UseWriterMode(std::get<1>(GetParam()));
    }
    void TearDown() override {
        engine::Storage::SetFaultHook(nullptr);
        TownTest::TearDown();
    }
    struct Files {
        int cash = 0;
        int daysOnLot = 0;
        int salary = 0;
        bool operator==(const Files&) const = default;
    };
    Files OnDisk() {
        return {ReadJson(SaveManager::kGameFile)["curCash"].get<int>(),
                ReadJson(SaveManager::kTileFile)["tileProps"][0]["daysOnLot"].get<int>(),
                ReadJson(SaveManager::kEmployeeFile)["empSalesStats"][0]["salary"].get<int>()};
    }
    // A change in each of the three files, then a save.
    static void ChangeEverythingAndSave() {
        PlayerManager::UpdateMoneyAmount(-500);
        Tile(0)->properties->daysOnLot += 1;
        (*Save()->empsStats_Sales)[0].salary += 1;
        SaveManager::SaveDataToDisk();
        SaveManager::FlushSaves();
        Frame();
    }
};

TEST_P(SaveFailure, ThePlayerIsToldAndTheLastGoodSetStaysWhole) {
    const FailCase& c = std::get<0>(GetParam());
    StartTown();
    DeliverAndPlace(0, 0);
    SaveManager::SaveDataToDisk();
    SaveManager::FlushSaves();
    Frame();
    const Files good = OnDisk();
    EXPECT_FALSE(Save()->failureObj->activeSelf());

    engine::Storage::SetFaultHook([&](engine::Storage::Step s, const std::string& f) {
        return s == c.step && f == c.file ? c.errnum : 0;
    });
    ChangeEverythingAndSave();
    const Files failed{good.cash - 500, good.daysOnLot + 1, good.salary + 1};

    // Told at once, in the player's words, and it stays while saves fail.
    ASSERT_TRUE(Save()->failureObj->activeSelf());
    EXPECT_EQ(Save()->failureText->text.rfind(std::string("Your game could not be saved: ") + c.reason, 0),
              0u)
        << Save()->failureText->text;
    EXPECT_TRUE(LogHas("Saving failed"));
    ChangeEverythingAndSave();
    EXPECT_TRUE(Save()->failureObj->activeSelf());
    const auto health = SaveManager::Health();
    EXPECT_TRUE(health.failing);
    EXPECT_EQ(health.failed, 2u);

    // The files are one set: the last good one, or (when only the renames failed) the one whose
    // journal is down, which the next start finishes.
    engine::SceneManager::Shutdown(false);
    engine::Storage::SetFaultHook(nullptr);
    if (!c.afterCommitPoint) {
        EXPECT_EQ(OnDisk(), good);
        EXPECT_FALSE(FileExists(SaveManager::kJournalFile));
    }
    StartTown();
    const Files after = OnDisk();
    EXPECT_TRUE(after == good || after == failed)
        << "cash " << after.cash << ", days on lot " << after.daysOnLot << ", salary " << after.salary;
    if (c.afterCommitPoint) {
        EXPECT_EQ(after, failed);
    }
    EXPECT_EQ(PlayerManager::mCurrentCash, after.cash);
    for (const char* f : {SaveManager::kGameFile, SaveManager::kTileFile, SaveManager::kEmployeeFile})
        EXPECT_FALSE(FileExists(engine::FileSet::NextName(f).c_str())) << f;

    // The disk works again: a new scene still says the saves failed until one goes through.
    EXPECT_TRUE(Save()->failureObj->activeSelf());
    ChangeEverythingAndSave();
    EXPECT_FALSE(Save()->failureObj->activeSelf());
    EXPECT_TRUE(LogHas("Saving works again"));
    EXPECT_FALSE(SaveManager::Health().failing);
    EXPECT_EQ(OnDisk(), (Files{after.cash - 500, after.daysOnLot + 1, after.salary + 1}));
}

INSTANTIATE_TEST_SUITE_P(Faults, SaveFailure,
                         ::testing::Combine(::testing::ValuesIn(kFailCases),
                                            ::testing::Values(engine::SetWriter::Mode::Thread,
                                                              engine::SetWriter::Mode::Inline)),
                         [](const auto& info) {
                             return std::string(std::get<0>(info.param).name) +
                                    (std::get<1>(info.param) == engine::SetWriter::Mode::Thread ? "_Thread"
                                                                                                : "_Inline");
                         });

// The notice never takes a tap: the lot under it plays on.
TEST_F(TownTest, TheFailureNoticeTakesNoTaps) {
    StartTown();
    engine::Storage::SetFaultHook([](engine::Storage::Step s, const std::string&) {
        return s == engine::Storage::Step::Create ? ENOSPC : 0;
    });
    SaveManager::SaveDataToDisk();
    SaveManager::FlushSaves();
    Frame();
    engine::Storage::SetFaultHook(nullptr);
    ASSERT_TRUE(Save()->failureObj->activeSelf());
    for (auto* g : Save()->failureObj->GetComponentsInChildren<engine::Graphic>(true))
        EXPECT_FALSE(g->raycastTarget) << g->gameObject()->name;
}

// The card shares the top right corner with the toasts and the hint: while it shows they stand under
// it, and they go back up once a save goes through.
TEST_F(TownTest, ToastsStandUnderTheFailureNotice) {
    StartTown();
    ASSERT_NE(ToastStack::instance, nullptr);
    engine::RectTransform* toast = ToastStack::instance->cards[0]->rectTransform();
    engine::RectTransform* hint = ToastStack::instance->hintCard->rectTransform();
    auto overlaps = [](const engine::Rect& a, const engine::Rect& b) {
        const engine::Rect i = a.Intersect(b);
        return i.width > 0.0f && i.height > 0.0f;
    };
    const float toastTop = toast->CanvasRect().max().y;
    engine::Storage::SetFaultHook([](engine::Storage::Step s, const std::string&) {
        return s == engine::Storage::Step::Create ? ENOSPC : 0;
    });
    SaveManager::SaveDataToDisk();
    SaveManager::FlushSaves();
    Feedback::Toast("Sold: a car", Cue::Sale);
    Feedback::ShowHint("test", "A hint");
    Frame();
    engine::Storage::SetFaultHook(nullptr);
    ASSERT_TRUE(Save()->failureObj->activeSelf());
    const engine::Rect card = Save()->failureObj->GetComponent<engine::RectTransform>()->CanvasRect();
    EXPECT_FALSE(overlaps(card, toast->CanvasRect())) << "the toast covers the notice";
    EXPECT_FALSE(overlaps(card, hint->CanvasRect())) << "the hint covers the notice";
    EXPECT_LT(toast->CanvasRect().max().y, toastTop);

    SaveManager::SaveDataToDisk();
    SaveManager::FlushSaves();
    Frame();
    ASSERT_FALSE(Save()->failureObj->activeSelf());
    EXPECT_FLOAT_EQ(toast->CanvasRect().max().y, toastTop) << "the toasts go back to the top";
}

}  // namespace
}  // namespace game::testing
