/*
 * Loads and saves the day history through one writer that is created on first use. Loading flushes
 * that writer before it looks for the file, and saving turns the days into text and submits it. A
 * file that fails to parse is moved aside and the caller gets an empty list.
 */
#include "game/sales/day_history.h"

#include "engine/core/log.h"
#include "engine/io/storage.h"

#include <memory>
#include <string>

namespace game {
namespace {
std::unique_ptr<engine::SetWriter>& Slot() {
    static std::unique_ptr<engine::SetWriter> writer;
    return writer;
}
engine::SetWriter::Mode gMode = engine::SetWriter::kBuildMode;
}  // namespace

engine::SetWriter& DayHistoryFile::Writer() {
    auto& w = Slot();
    // Takes the mode in force at this moment, which is why UseWriterMode drops the old writer
    // before it changes gMode.
    if (!w) w = std::make_unique<engine::SetWriter>(engine::FileSet({kFile}, kJournal), gMode);
    return *w;
}

void DayHistoryFile::UseWriterMode(engine::SetWriter::Mode mode) {
    Slot().reset();  // flushes the old one
    gMode = mode;
}

std::vector<DayPoint> DayHistoryFile::Load() {
    Flush();  // what this run handed over is read back, not an older file
    std::vector<DayPoint> days;
    if (!engine::Storage::Exists(kFile)) return days;
    const auto text = engine::Storage::ReadAll(kFile);
    // Stands as the reason when there is no text to parse; a failed parse replaces it.
    std::string why = "it cannot be read";
    if (text && dayhistory::Read(*text, days, why)) return days;
    const auto aside = engine::Storage::MoveAside(kFile);
    engine::Log::Print("The day history {} is unreadable ({}); {}; the chart starts new", kFile, why,
                       aside ? "moved aside to " + *aside : std::string("it could not be moved aside"));
    Writer().Forget();
    return {};
}

void DayHistoryFile::Save(const std::vector<DayPoint>& days) {
    std::vector<std::string> texts{dayhistory::Write(days)};
    Writer().Submit(engine::Storage::DataDir(), texts);
}

void DayHistoryFile::Flush() {
    // Asks the slot and not Writer(), so flushing does not create a writer just to find nothing to
    // write.
    if (Slot()) Slot()->Flush();
}

void DayHistoryFile::Discard() {
    Writer().RemoveAll(engine::Storage::DataDir());
}

}  // namespace game
