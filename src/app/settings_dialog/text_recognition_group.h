// The choice of a searchable text layer: on or off, and the languages the text is read in.
#pragma once

#include <QGroupBox>

class QComboBox;

namespace picadex {

class TImagetoPdfSettings;

class TTextRecognitionGroup : public QGroupBox {
    Q_OBJECT

  public:
    explicit TTextRecognitionGroup(QWidget* parent = nullptr);

    void load(const TImagetoPdfSettings& settings);
    void save(TImagetoPdfSettings& settings) const;

  private:
    QComboBox* languages_;
};

}  // namespace picadex
