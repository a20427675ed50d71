// The table of watermark kinds: file element names, display names and how each is made.
#pragma once

#include <QString>
#include <QStringView>

#include <memory>
#include <optional>

#include "watermark/watermark_item.h"

namespace picadex {

// The entry element of a kind in the watermark file; empty for the reserved kind.
QString ElementOfKind(TWatermarkKind kind);
// The kind an entry element stands for; nothing for other names.
std::optional<TWatermarkKind> KindOfElement(QStringView element);
// "text", "image", ... for messages.
QString KindDisplayName(TWatermarkKind kind);
// A new item of `kind` with its defaults and a fresh identity: the class of a kind this version
// draws, otherwise an item that keeps its file content. Nothing for the reserved kind.
std::unique_ptr<TWatermarkItem> NewWatermarkItem(TWatermarkKind kind);

}  // namespace picadex
