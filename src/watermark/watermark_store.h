// Where the watermark list lives: the per-user data folder, the shipped default file that seeds
// it, and the ticks kept beside it in "WaterMarkCheckStatus.txt".
#pragma once

#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

namespace picadex {

class TWatermarkList;
struct TWatermarkLoad;

inline constexpr const char* kWatermarkFileName = "Default.wm";
inline constexpr const char* kCheckStatusFileName = "WaterMarkCheckStatus.txt";

// The per-user data folder of the program (made when missing).
QString WatermarkDataFolder();
// Where the shipped "Default.wm" may be: beside the program, the installed data folder.
QStringList ShippedWatermarkFolders();
// The list file in `dataFolder`; copied there from the first of `shippedFolders` that has one
// when it does not exist yet (a failed copy is ignored: the list is then empty).
QString SeededWatermarkFile(const QString& dataFolder, const QStringList& shippedFolders);

// The ticks for a list of `count` entries: read from `path` when it has exactly `count` lines;
// "1" ticks, "0" clears, anything else leaves the tick in `ticks` as it is.
void ReadCheckStatus(const QString& path, int count, std::vector<bool>& ticks);
// One line per entry, "1" ticked or "0"; written atomically.
bool WriteCheckStatus(const QString& path, const std::vector<bool>& ticks,
                      QString* error = nullptr);

// The ticked entries of the stored list in `dataFolder` (seeded first); the load's warnings go
// to `warnings`. An empty list when nothing is ticked or the file cannot be read.
std::unique_ptr<TWatermarkList> StoredTickedWatermarks(const QString& dataFolder,
                                                       const QStringList& shippedFolders,
                                                       QStringList& warnings);

}  // namespace picadex
