/*
 * Maps each watermark kind to three things: the element name its entries use in the watermark
 * file, a display name for messages, and a factory for a new item. Every public function here
 * answers from the one fixed six-row table. Lookups by kind go through RowOf. The reverse lookup
 * from element name scans the rows directly. The reserved Barcode row has an empty element and no
 * maker, so it can neither be matched from a file nor created.
 */
#include "watermark/watermark_kinds.h"

#include <array>

#include "watermark/image_watermark.h"
#include "watermark/live_watermark.h"
#include "watermark/pdf_watermark.h"
#include "watermark/shape_watermark.h"
#include "watermark/text_watermark.h"

namespace picadex {
namespace {

// One row of the kind table; `element` is compared exactly with the names found in files, so it
// must be spelled as the files spell it.
struct TKindRow {
    TWatermarkKind kind;
    const char* element;
    const char* display;
    // Null for the reserved kind, which is never made.
    std::unique_ptr<TWatermarkItem> (*make)();
};

// Each kind's file element, display name and maker; everything else about it is generic.
const std::array<TKindRow, 6> kKinds = {{
    {TWatermarkKind::Text, "TextWM", "text",
     []() -> std::unique_ptr<TWatermarkItem> { return std::make_unique<TextWatermark>(); }},
    {TWatermarkKind::Image, "IamgeWM", "image",
     []() -> std::unique_ptr<TWatermarkItem> { return std::make_unique<TImageWatermark>(); }},
    {TWatermarkKind::Barcode, "", "barcode", nullptr},
    {TWatermarkKind::Shape, "ShapeWM", "shape",
     []() -> std::unique_ptr<TWatermarkItem> { return std::make_unique<TShapeWatermark>(); }},
    {TWatermarkKind::Pdf, "PDFWM", "PDF page",
     []() -> std::unique_ptr<TWatermarkItem> { return std::make_unique<PdfWatermark>(); }},
    {TWatermarkKind::Dynamic, "DynamicWM", "date stamp",
     []() -> std::unique_ptr<TWatermarkItem> { return std::make_unique<TliveWatermark>(); }},
}};

// Linear search over the rows; a kind value that is not in the table, such as one cast from an
// out-of-range integer, gives nullptr.
const TKindRow* RowOf(TWatermarkKind kind) {
    for (const TKindRow& row : kKinds) {
        if (row.kind == kind) return &row;
    }
    return nullptr;
}

}  // namespace

QString ElementOfKind(TWatermarkKind kind) {
    const TKindRow* row = RowOf(kind);
    return row ? QString::fromLatin1(row->element) : QString();
}

std::optional<TWatermarkKind> KindOfElement(QStringView element) {
    // The reserved row's element is empty, so this check keeps an empty element name from being
    // taken for that kind.
    if (element.isEmpty()) return std::nullopt;
    for (const TKindRow& row : kKinds) {
        if (element == QLatin1String(row.element)) return row.kind;
    }
    return std::nullopt;
}

QString KindDisplayName(TWatermarkKind kind) {
    const TKindRow* row = RowOf(kind);
    // An unknown kind gives "unknown" rather than empty text, so messages built from it still
    // read.
    return row ? QString::fromLatin1(row->display) : QStringLiteral("unknown");
}

std::unique_ptr<TWatermarkItem> NewWatermarkItem(TWatermarkKind kind) {
    const TKindRow* row = RowOf(kind);
    // The reserved kind is refused here as well as by its null maker, so it yields nullptr through
    // either check.
    if (!row || kind == TWatermarkKind::Barcode) return nullptr;
    return row->make ? row->make() : nullptr;
}

}  // namespace picadex
