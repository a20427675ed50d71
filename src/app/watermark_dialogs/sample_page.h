// The picture of a page the watermark previews draw on, one pixel a point.
#pragma once

#include <QImage>
#include <QSize>
#include <QString>

namespace picadex {

// The preview page sizes: the text dialog's and the image dialog's.
inline constexpr QSize kTextPreviewPage{585, 841};
inline constexpr QSize kImagePreviewPage{595, 841};
// The size of the preview control the finished picture is fitted to.
inline constexpr QSize kPreviewControl{301, 397};

// The sample page at `size`: cropped or extended with white, not scaled. A white page when the
// picture at `resource` is missing or cannot be read.
QImage SamplePage(QSize size,
                  const QString& resource = QStringLiteral(":/picadex/watermark/sample_page.png"));

// The finished preview fitted to the preview control, with smooth (bicubic-like) filtering.
QImage ResampledPreview(const QImage& picture, QSize control = kPreviewControl);

}  // namespace picadex
