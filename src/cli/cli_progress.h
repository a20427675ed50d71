// Progress of a command-line build: a bar on a terminal, one line per failed image.
#pragma once

#include <QString>
#include <cstdio>

#include "convert/build_progress.h"

namespace picadex::cli {

class TCliProgress : public TBuildProgress {
  public:
    TCliProgress(int total, bool skipBad, bool quiet, std::FILE* out = stderr);

    bool ImagePlaced(int index) override;
    bool ImageFailed(int number, const QString& path, const QString& reason) override;
    void Finished() override;
    bool RetrySave(const QString& target, const QString& reason) override;
    void ImageEmbedded(int index, const QString& path, const QString& how) override;
    void TextNotRecognised(int index, const QString& path, const QString& reason) override;
    void Warning(const QString& text) override;

    // -v: one line per image, with its size and how it was embedded.
    void setVerbose(bool verbose) { verbose_ = verbose; }
    int skipped() const { return skipped_; }

  private:
    void ClearBar();

    int total_;
    bool skipBad_;
    bool bar_;
    std::FILE* out_;
    int skipped_ = 0;
    bool barShown_ = false;
    bool verbose_ = false;
};

}  // namespace picadex::cli
