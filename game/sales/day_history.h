#pragma once
// The reports' day history on disk: a small file of its own beside the three save files, so the
// chart of cash and profit per day, and its day numbers, go on after a restart. It is written the
// way the saves are: handed to a writer (a thread of its own in the normal build) that replaces the
// file atomically; a new game removes it with the saves.
#include "engine/io/set_writer.h"
#include "game/sales/day_history_json.h"

#include <vector>

namespace game {

class DayHistoryFile {
  public:
    static constexpr const char* kFile = "QuorbaneGame_DayHistory.json";
    static constexpr const char* kJournal = ".QuorbaneGame_DayHistory.journal";

    // The history in the data folder. None yet: empty. One that cannot be read is moved aside
    // (said in the log, as a save file's would be) and the history starts empty.
    static std::vector<DayPoint> Load();
    // Hands the history to the writer.
    static void Save(const std::vector<DayPoint>& days);
    // Waits until what was handed over is on disk (a quit, a scene change, a test).
    static void Flush();
    // Removes the file (a new game).
    static void Discard();
    // The writer's mode (tests use the inline one, as they do for the saves).
    static void UseWriterMode(engine::SetWriter::Mode mode);

  private:
    static engine::SetWriter& Writer();
};

}  // namespace game
