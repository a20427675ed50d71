// Test fixtures made on the fly: image files written by ImageMagick's convert into a temporary
// folder, hand-made byte streams, and the output of command-line inspectors.
#pragma once

#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <cstdint>
#include <vector>

namespace picadex::imaging::test {

// Runs a tool to completion; a missing tool or a failed run fails the calling test (throws).
QString RunTool(const QString& program, const QStringList& args);

class FixtureDir {
  public:
    FixtureDir();

    // convert <args...> <dir>/<name>; returns the path.
    QString Convert(const QString& name, const QStringList& args) const;
    QString Write(const QString& name, const std::vector<uint8_t>& bytes) const;
    QString path(const QString& name) const;

  private:
    QTemporaryDir dir_;
};

std::vector<uint8_t> ReadAll(const QString& path);

// A PNG whose header claims width x height; the pixel data is a few bytes only.
std::vector<uint8_t> PngClaiming(uint32_t width, uint32_t height);

// A placeable WMF drawing one rectangle, and a minimal EMF.
std::vector<uint8_t> SmallWmf();
std::vector<uint8_t> SmallEmf();

}  // namespace picadex::imaging::test
